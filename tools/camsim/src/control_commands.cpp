/*
 * Applies text commands to running simulated cameras. PollControlFile reads a whole control file,
 * deletes it so each command runs only once, and passes each line to ApplyControlCommand. That
 * function picks one camera by index, or all of them, and ApplyOne maps the verb and value onto
 * one CameraSim call.
 */
#include "camsim/control_commands.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace camsim {

namespace {

// A verb only matches with the value shape it expects, so "drop 3" or "restart" with no count
// returns false. The restart value goes through atol, so a non-number gives 0.
bool ApplyOne(CameraSim& camera, const std::string& verb, const std::string& value) {
    if (verb == "restart" && !value.empty()) return camera.Restart(uint32_t(atol(value.c_str())));
    if (verb == "silence" && (value == "on" || value == "off")) {
        camera.SetSilent(value == "on");
        return true;
    }
    if (verb == "drop" && value.empty()) {
        camera.DropStreams();
        return true;
    }
    if (verb == "bad-packet" && value.empty()) {
        camera.InjectBadPacket();
        return true;
    }
    if (verb == "bad-replies" && !value.empty()) {
        camera.SetMalformedReplies(atoi(value.c_str()));
        return true;
    }
    return false;
}

}  // namespace

bool ApplyControlCommand(const std::string& line, const std::vector<CameraSim*>& cameras,
                         std::string* error) {
    // The line is "<camera> <verb> [value]". Reading a fourth word into extra lets a line with too
    // many words be rejected below.
    std::istringstream words(line);
    std::string which, verb, value, extra;
    words >> which >> verb >> value >> extra;
    // Blank lines and lines starting with '#' succeed without doing anything.
    if (which.empty() || which[0] == '#') return true;
    std::vector<CameraSim*> chosen;
    if (which == "all") {
        chosen = cameras;
    } else {
        char* end = nullptr;
        const long index = strtol(which.c_str(), &end, 10);
        // Checking *end rejects indices with trailing text such as "1x". With two cameras, only
        // "0" and "1" are accepted.
        if (*end != '\0' || index < 0 || size_t(index) >= cameras.size()) {
            *error = "no camera " + which;
            return false;
        }
        chosen.push_back(cameras[size_t(index)]);
    }
    // With "all", cameras earlier in the list have already been changed when a later one fails.
    for (CameraSim* camera : chosen) {
        if (!extra.empty() || !ApplyOne(*camera, verb, value)) {
            *error = "cannot apply \"" + line + "\"";
            return false;
        }
    }
    return true;
}

int PollControlFile(const std::string& path, const std::vector<CameraSim*>& cameras) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    std::string text;
    char buffer[1024];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
    remove(path.c_str());
    int failed = 0;
    std::istringstream lines(text);
    std::string line, error;
    while (std::getline(lines, line)) {
        // Stripping a trailing carriage return lets files with CRLF line ends parse the same as LF
        // files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!ApplyControlCommand(line, cameras, &error)) {
            fprintf(stderr, "camsim: %s\n", error.c_str());
            ++failed;
        }
    }
    // Counts failed lines. A missing file counts as zero, and a failed line does not stop the
    // lines after it.
    return failed;
}

}  // namespace camsim
