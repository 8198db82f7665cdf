// What the user reads about an upload: the question before a module file
// goes, and the log line of a refusal.
#include "upload/algo_sender.h"

namespace panoctl {

std::string ModuleConsentQuestion(const std::string& path, const std::string& camera) {
    return "A web page asks to send the file\n\n" + path + "\n\nto the camera at " + camera +
           ".\n\nSend it?";
}

std::string UploadRefusalLine(UploadResult result, const std::string& camera,
                              const std::string& path) {
    const char* why = nullptr;
    switch (result) {
        case UploadResult::kRefusedHost:
            why = "the address is not the camera of the control's URL";
            break;
        case UploadResult::kRefusedPath:
            why = "the module path is not a plain local file";
            break;
        case UploadResult::kRefusedByUser:
            why = "the user did not agree to send the module file";
            break;
        default:
            return {};
    }
    return "Algorithm upload refused (camera \"" + camera + "\", module file \"" + path +
           "\"): " + why + "\r\n";
}

}  // namespace panoctl
