// Faults on request for the camsim program: one command per line, read from
// a command file that the program polls, so that a test or a soak run in
// another process can restart, silence or garble a camera at a time it picks.
#pragma once

#include <string>
#include <vector>

#include "camsim/camera_sim.h"

namespace camsim {

// Applies one command to the cameras; false (with *error set) when the
// line names no camera or no command. Commands, CAMERA being a camera's
// index or "all":
//   CAMERA restart MS       drop everything, listen again after MS
//   CAMERA silence on|off   stop or go on sending media
//   CAMERA drop             close every media connection
//   CAMERA bad-packet       one malformed packet on every stream
//   CAMERA bad-replies N    the next N play replies cannot be read
// Empty lines and lines starting with '#' are ignored.
bool ApplyControlCommand(const std::string& line, const std::vector<CameraSim*>& cameras,
                         std::string* error);

// Reads and removes the command file when it is there, applying every line;
// returns the number of lines that failed (reported on stderr).
int PollControlFile(const std::string& path, const std::vector<CameraSim*>& cameras);

}  // namespace camsim
