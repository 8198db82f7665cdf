// The INI writer. It builds the file's exact bytes in memory (CR LF line
// ends, headers padded to a fixed width) and never moves back in a file, so
// long section names keep their bracket and nothing depends on the C
// library's text mode.
#include "config/atomic_file.h"
#include "config/ini_file.h"

namespace panoctl {
namespace {

constexpr size_t kHeaderWidth = 49;  // "[" + name + "]", padded with blanks
constexpr size_t kKeyWidth = 30;
constexpr size_t kValueWidth = 15;
constexpr size_t kIndent = 48;

void Pad(std::string& out, size_t from, size_t width) {
    if (out.size() - from < width) out.append(width - (out.size() - from), ' ');
}

void Line(std::string& out, const std::string& text) {
    out += text;
    out += "\r\n";
}

void KeptLine(const IniKeptLine& l, std::string& out) {
    switch (l.kind) {
        case kIniFullLineComment:
            Line(out, l.text);
            break;
        case kIniTrailingComment:
            // Ends the line just written: its carriage return stays.
            if (!out.empty() && out.back() == '\n') out.pop_back();
            Line(out, l.text);
            break;
        case kIniIndentedComment:
            out.append(kIndent, ' ');
            Line(out, l.text);
            break;
        case kIniBlankLine:
            out += "\r\n";
            break;
    }
}

// The lines kept after an entry: its trailing comments first, on the entry's
// own line (a repeated header or key may have brought more than one), then
// the lines that followed it.
void KeptLines(const IniDictionary& d, uint32_t owner, std::string& out) {
    for (bool trailing : {true, false}) {
        for (const IniKeptLine& l : d.lines) {
            if (l.owner == owner && (l.kind == kIniTrailingComment) == trailing) KeptLine(l, out);
        }
    }
}

void Header(const std::string& name, std::string& out) {
    const size_t from = out.size();
    out += "[" + name + "]";
    Pad(out, from, kHeaderWidth);
    out += "\r\n";
}

// A value holding a double quote is written between single quotes, which
// the loader reads back; one holding both kinds cannot be written whole.
void Item(const std::string& key, const IniEntry& e, std::string& out) {
    size_t from = out.size();
    out += key;
    Pad(out, from, kKeyWidth);
    const std::string value = e.value ? *e.value : " ";
    const char quote = value.find('"') == std::string::npos ? '"' : '\'';
    out += " = ";
    out += quote;
    from = out.size();
    out += value;
    Pad(out, from, kValueWidth);
    out += quote;
    out += "\r\n";
}

void Items(const IniDictionary& d, const std::string& prefix, std::string& out) {
    for (const IniEntry& e : d.entries) {
        if (e.key.size() <= prefix.size() || e.key.compare(0, prefix.size(), prefix) != 0) continue;
        Item(e.key.substr(prefix.size()), e, out);
        KeptLines(d, e.hash, out);
    }
}

}  // namespace

std::string inidict_dump(const IniDictionary* d) {
    std::string out;
    if (d == nullptr) return out;
    KeptLines(*d, kIniTopOwner, out);
    // Items above the first section are written first, where they came from.
    Items(*d, ":", out);
    for (const IniEntry& section : d->entries) {
        if (section.key.find(':') != std::string::npos) continue;
        Header(section.key, out);
        KeptLines(*d, section.hash, out);
        Items(*d, section.key + ":", out);
    }
    return out;
}

bool IniSaveFile(const IniDictionary* d, const std::string& path) {
    return d != nullptr && WriteFileReplacing(path, inidict_dump(d));
}

}  // namespace panoctl
