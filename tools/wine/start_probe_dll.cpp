// The DLL that qxwine-start-probe imports: see start_probe.cpp.
extern "C" __declspec(dllexport) int QxStartProbeCode() {
    return 3;
}
