// qxwine-start-probe: a program whose one import lives in a DLL of its own
// (qxwine-start-probe-dll), for the runner's test of programs that do not
// start. Beside its DLL it runs and ends with the DLL's code; copied alone
// into another folder, Windows' loader refuses it before it runs.
extern "C" __declspec(dllimport) int QxStartProbeCode();

int main() {
    return QxStartProbeCode();
}
