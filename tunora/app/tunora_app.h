// CTunoraApp: runs the main dialog modally; the program ends with it.
#pragma once

#include "winframe/app.h"

class CTunoraApp : public wf::App {
protected:
    bool InitInstance() override;
};
