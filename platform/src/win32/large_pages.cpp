#include "platform/aligned.h"

namespace plat {

// Large pages need a privilege that a player process does not hold.
void AdviseLargePages(void*, size_t) {}

}  // namespace plat
