#pragma once
// Start-up and shutdown of zax-console: options, settings, developer mode, the limit on running
// copies, demo mode, and the screenshot and timed quit used by demonstrations and checks.

namespace zax::app {

int runConsole(int argc, char** argv);

} // namespace zax::app
