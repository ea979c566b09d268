#!/usr/bin/env bash
# Every program prints "NAME VERSION" for --version, VERSION being the project's one version.
# usage: VersionTest.sh VERSION PROGRAM...
version=$1
shift
status=0
for program in "$@"; do
  name=$(basename "$program")
  got=$(QT_QPA_PLATFORM=offscreen "$program" --version 2>/dev/null)
  if [[ $got != "$name $version" ]]; then
    echo "FAIL: $name --version says '$got', not '$name $version'"
    status=1
  fi
done
exit $status
