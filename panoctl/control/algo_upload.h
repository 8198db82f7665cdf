// The algorithm-enable upload: the panel's uploader sends only to the camera
// of the control's URL and refuses network and device paths; the flags file
// is read back by GetAlgoEnable.
#pragma once

#include "upload/algo_sender.h"
