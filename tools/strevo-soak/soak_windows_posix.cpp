// No window system: the channels are not drawn.
#include "soak_windows.h"

namespace soak {

struct SoakWindows::Impl {};

SoakWindows::SoakWindows() = default;
SoakWindows::~SoakWindows() = default;

bool SoakWindows::Open(const std::vector<SoakChannel*>&, int, int) {
    return false;
}

std::string SoakWindows::FirstPictures() const {
    return "first picture: not drawn (no window system)";
}

}  // namespace soak
