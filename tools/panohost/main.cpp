// panohost [--progid ID] [--size WxH] [--wait MS] [--until-picture MS]
//          [--screenshot FILE.bmp] [CALL...]
//
// Hosts one ActiveX control as a web page does: creates it by ProgID (the
// live-view control by default; register it with regsvr32 first), sites it
// in a window, InitNew, activates it in place, then runs each CALL through
// IDispatch by member name: "Name arg ..." calls a method, "Name=value" sets
// a property. An argument that reads as an integer is a long, true/false a
// script boolean, anything else text. Each call's HRESULT and result are
// printed. After the calls the window's messages run (keys through the
// control's TranslateAccelerator, as a browser gives them) for the --wait
// time (2000 ms by default), or with --until-picture until the control
// reports playing, has a decoded picture and its window shows it drawn (at
// most MS milliseconds);
// then a screenshot is saved and the control closed. Ends with 1 when the
// control cannot be created, a call fails or no picture came in time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "live_window.h"
#include "ole_host.h"
#include "picture_wait.h"

namespace {

std::wstring Wide(const std::string& text) {
    int n = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(size_t(n > 0 ? n - 1 : 0), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), n);
    return wide;
}

VARIANT ScriptValue(const std::string& word) {
    if (word == "true" || word == "false") return panohost::BoolArg(word == "true");
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 0);
    if (!word.empty() && *end == '\0') return panohost::LongArg(value);
    return panohost::TextArg(Wide(word).c_str());
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

void PrintResult(const std::string& call, HRESULT hr, VARIANT* result) {
    VARIANT text;
    ::VariantInit(&text);
    std::string shown = "(none)";
    if (result->vt != VT_EMPTY && SUCCEEDED(::VariantChangeType(&text, result, 0, VT_BSTR))) {
        char narrow[512] = {};
        ::WideCharToMultiByte(CP_ACP, 0, text.bstrVal, -1, narrow, sizeof(narrow) - 1, nullptr,
                              nullptr);
        shown = narrow;
    }
    std::printf("panohost: %s -> hr 0x%08lx, result %s\n", call.c_str(),
                static_cast<unsigned long>(hr), shown.c_str());
    std::fflush(stdout);
    ::VariantClear(&text);
    ::VariantClear(result);
}

// One "Name args" or "Name=value" through the control's dispatch interface.
bool RunCall(panohost::OleHost& host, const std::string& call) {
    VARIANT result;
    ::VariantInit(&result);
    HRESULT hr;
    const size_t equals = call.find('=');
    if (equals != std::string::npos && call.find(' ') > equals) {
        VARIANT value = ScriptValue(call.substr(equals + 1));
        hr = host.PutProperty(Wide(call.substr(0, equals)).c_str(), value);
        ::VariantClear(&value);
    } else {
        std::vector<std::string> words = Words(call);
        if (words.empty()) return true;
        std::vector<VARIANT> args;
        for (size_t i = 1; i < words.size(); ++i) args.push_back(ScriptValue(words[i]));
        hr = host.Call(Wide(words[0]).c_str(), args, &result);
        panohost::ClearArgs(&args);
    }
    PrintResult(call, hr, &result);
    return SUCCEEDED(hr);
}

struct Options {
    std::string progId = "PANOVIEW.PanoviewCtrl.1";
    int width = 644, height = 394;
    unsigned waitMs = 2000;
    unsigned pictureMs = 0;  // 0: wait waitMs instead
    std::string shot;
    std::vector<std::string> calls;
};

bool ParseOptions(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const bool value = i + 1 < argc;
        if (std::strcmp(argv[i], "--progid") == 0 && value)
            o->progId = argv[++i];
        else if (std::strcmp(argv[i], "--size") == 0 && value)
            std::sscanf(argv[++i], "%dx%d", &o->width, &o->height);
        else if (std::strcmp(argv[i], "--wait") == 0 && value)
            o->waitMs = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--until-picture") == 0 && value)
            o->pictureMs = unsigned(std::strtoul(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--screenshot") == 0 && value)
            o->shot = argv[++i];
        else if (argv[i][0] == '-' && argv[i][1] == '-')
            return false;
        else
            o->calls.push_back(argv[i]);
    }
    return o->width > 0 && o->height > 0;
}

int Host(const Options& o) {
    HWND window = plavexlive::MakeChannelWindow(0, o.width, o.height);
    if (window == nullptr) return 1;
    ::SetWindowTextA(window, "panohost");
    panohost::OleHost host;
    const RECT rect{0, 0, o.width, o.height};
    HRESULT hr = host.Create(Wide(o.progId).c_str(), window, rect);
    if (FAILED(hr)) {
        std::fprintf(stderr, "panohost: %s cannot be hosted (0x%08lx)\n", o.progId.c_str(),
                     static_cast<unsigned long>(hr));
        return 1;
    }
    bool ok = true;
    const auto never = [] { return false; };
    for (const std::string& call : o.calls) {
        ok = RunCall(host, call) && ok;
        host.PumpUntil(never, 50);
    }
    if (o.pictureMs == 0) {
        host.PumpUntil(never, o.waitMs);
    } else if (panohost::WaitForPicture(host, window, o.pictureMs)) {
        std::printf("panohost: the control shows a picture\n");
    } else {
        std::fprintf(stderr, "panohost: no picture within %u ms\n", o.pictureMs);
        ok = false;
    }
    if (!o.shot.empty()) {
        double mean = 0;
        if (plavexlive::SaveClientBmp(window, o.shot, &mean))
            std::printf("panohost: screenshot %s (mean brightness %.1f)\n", o.shot.c_str(), mean);
        else
            ok = false;
    }
    host.Close();
    ::DestroyWindow(window);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: panohost [--progid ID] [--size WxH] [--wait MS] "
                     "[--until-picture MS] [--screenshot F.bmp] [CALL...]\n");
        return 2;
    }
    if (FAILED(::OleInitialize(nullptr))) return 1;
    const int status = Host(options);
    ::OleUninitialize();
    return status;
}
