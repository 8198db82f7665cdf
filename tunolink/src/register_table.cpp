/*
 * Builds the entry table by expanding register_map.inc in the same order as the RegisterId enum,
 * so each id indexes its own entry directly.
 */
#include "register_table.h"

namespace tunolink {

namespace {

constexpr RegisterEntry kEntries[] = {
#define QORA_REGISTER(module, name, desc) {#module "_" #name, false, desc},
#define QORA_REGISTER_RO(module, name, desc) {#module "_" #name, true, desc},
#include "register_map.inc"
#undef QORA_REGISTER
#undef QORA_REGISTER_RO
};
static_assert(sizeof kEntries / sizeof kEntries[0] == kRegisterCount);

}  // namespace

const RegisterEntry& Register(RegisterId id) {
    return kEntries[size_t(id)];
}
const RegisterEntry* RegisterEntries() {
    return kEntries;
}

}  // namespace tunolink
