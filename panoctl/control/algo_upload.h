// The algorithm-enable upload: command records and an optional module file
// sent to the camera, the choice kept in the local flags file.
#pragma once

#include <string>

#include "upload/algo_records.h"

namespace panoctl {

constexpr char kAlgoFlagsFile[] = "c:\\AlgoEnableModule.dat";
constexpr uint16_t kAlgoPort = 4545;

// Every failure (address, connect, send, file) only leaves its step out.
void SendAlgoChoice(const std::string& cameraIp, const AlgoChoice& choice,
                    const std::string& modulePath);

}  // namespace panoctl
