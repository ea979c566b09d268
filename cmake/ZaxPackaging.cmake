# Debian packages, one per program: `cmake --build build --target package` writes
# zax-console_*.deb, zaxctl_*.deb and zax-devsim_*.deb. Library dependencies are computed by
# dpkg-shlibdeps (Debian package dpkg-dev); what the programs load at run time without linking
# it (a font for the Chinese texts) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zax)
set(CPACK_PACKAGE_VENDOR "ZAX Console developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZAX Console developers <zax-console@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL zax-console zaxctl zax-devsim)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")

set(CPACK_DEBIAN_ZAX-CONSOLE_PACKAGE_NAME zax-console)
set(CPACK_DEBIAN_ZAX-CONSOLE_PACKAGE_SECTION sound)
# The console's texts are Chinese (or English); a CJK font shows them. The simulator is only
# needed for the demo mode, so it is recommended, not required.
set(CPACK_DEBIAN_ZAX-CONSOLE_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_DEBIAN_ZAX-CONSOLE_PACKAGE_RECOMMENDS "zax-devsim (= ${PROJECT_VERSION}), qt6-wayland")
set(CPACK_COMPONENT_ZAX-CONSOLE_DESCRIPTION
  "control software for ZAX network audio matrix processors
 ZAX Console finds ZAX audio matrix processors on the local network, links to
 them and controls them: input and output strips, the matrix, equalisers and
 compressors, presets, backup and restore, the event log and the power monitor.
 A demo mode starts the simulated device of the zax-devsim package.")

set(CPACK_DEBIAN_ZAXCTL_PACKAGE_NAME zaxctl)
set(CPACK_DEBIAN_ZAXCTL_PACKAGE_SECTION sound)
set(CPACK_COMPONENT_ZAXCTL_DESCRIPTION
  "command-line control of ZAX network audio matrix processors
 zaxctl is a scriptable tool with plain-text and JSON output: it discovers
 devices, gets and sets their parameters, recalls and saves presets, backs
 them up and restores them, reads their event log, and works offline on
 backup, preset and equaliser files.")

set(CPACK_DEBIAN_ZAX-DEVSIM_PACKAGE_NAME zax-devsim)
set(CPACK_DEBIAN_ZAX-DEVSIM_PACKAGE_SECTION devel)
set(CPACK_COMPONENT_ZAX-DEVSIM_DESCRIPTION
  "simulated ZAX audio matrix processor
 zax-devsim speaks the device side of the ZAX protocol on one IPv4 address,
 keeps its state in a file and can inject network faults. It lets the console
 and zaxctl be tried, and tested, without hardware.")

include(CPack)
