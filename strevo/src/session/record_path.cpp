/*
 * Builds the folder chain and final file name for a recording: Record, then an optional date
 * folder, then the host, then the channel, all under the folder of the given path.
 */
#include "session/record_path.h"

namespace strevo {

namespace {

bool IsDate(const std::string& text) {
    if (text.size() != 8) return false;
    for (char c : text) {
        // Only digits and '_' pass, so a date taken from the name cannot hold a dot or a
        // separator.
        if (!(c >= '0' && c <= '9') && c != '_') return false;
    }
    return true;
}

}  // namespace

bool PlanRecordPath(const std::string& path, const char* host, int32_t channel, RecordPlan* out) {
    const size_t cut = path.find_last_of('\\');
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    RecordPlan plan;
    std::string at = folder + "Record\\";
    plan.folders.push_back(at);
    const std::string date = name.size() >= 17 ? name.substr(9, 8) : std::string();
    if (IsDate(date)) {
        at += date + "\\";
        plan.folders.push_back(at);
    }
    at += std::string(host) + "\\";
    plan.folders.push_back(at);
    at += std::to_string(channel) + "\\";
    plan.folders.push_back(at);
    plan.file = at + name;
    // The plan is checked on the full file path. On failure, *out is left untouched.
    if (plan.file.size() > kMaxRecordPath) return false;
    *out = plan;
    return true;
}

}  // namespace strevo
