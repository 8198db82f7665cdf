// qxwine-start-probe [raise]: a program whose one import lives in a DLL of
// its own (qxwine-start-probe-dll), for the runner's test of programs that
// do not start. Beside its DLL it runs and ends with the DLL's code, or with
// "raise" by an exception no one handles; copied alone into another folder,
// Windows' loader refuses it before it runs.
#include <windows.h>

#include <cstring>

extern "C" __declspec(dllimport) int QxStartProbeCode();

constexpr DWORD kProbeException = 0xE0515801;

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "raise") == 0) {
        RaiseException(kProbeException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    }
    return QxStartProbeCode();
}
