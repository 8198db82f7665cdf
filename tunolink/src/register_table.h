// The register parameters of the board by id, from register_map.inc.
#pragma once

#include <cstddef>

#include "register_families.h"

namespace tunolink {

enum class RegisterId : int {
#define QORA_REGISTER(module, name, desc) k##module##name,
#define QORA_REGISTER_RO(module, name, desc) k##module##name,
#include "register_map.inc"
#undef QORA_REGISTER
#undef QORA_REGISTER_RO
    kCount
};

struct RegisterEntry {
    const char* name;  // "Top_Rggb": the exports' name without QORA_ and Set/Get
    bool readOnly;
    RegisterDesc desc;
};

const RegisterEntry& Register(RegisterId id);
inline constexpr size_t kRegisterCount = size_t(RegisterId::kCount);
// Every entry, in table order (for callers that walk the whole map).
const RegisterEntry* RegisterEntries();

}  // namespace tunolink
