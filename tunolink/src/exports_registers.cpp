// The register parameter exports, one setter and one getter per line of
// register_map.inc: argument checks, then the register's family.
#include "register_table.h"
#include "session.h"

namespace tunolink {
namespace {

// The descriptor is found by id, and the value goes to SetRegister on the handle's session without
// any check here.
int32_t SetById(QORA_Handle handle, RegisterId id, int32_t value) {
    return Sessions().Call(handle, SetRegister, Register(id).desc, value);
}

// Only the out-pointer is checked; the id always comes from the macro expansions below.
int32_t GetById(QORA_Handle handle, RegisterId id, int32_t* value) {
    if (!value) return kBadArgument;
    return Sessions().Call(handle, GetRegister, Register(id).desc, value);
}

}  // namespace
}  // namespace tunolink

// A read-only line of register_map.inc expands to a getter alone, QORA_<module>_Get<name>, passing
// the id k<module><name>.
#define QORA_REGISTER_RO(module, name, desc)                                             \
    extern "C" int32_t QX_STDCALL QORA_##module##_Get##name(QORA_Handle h, int32_t* v) { \
        return tunolink::GetById(h, tunolink::RegisterId::k##module##name, v);           \
    }
// A read-write line expands to a setter, then the getter through QORA_REGISTER_RO; desc takes no
// part in either expansion.
#define QORA_REGISTER(module, name, desc)                                               \
    extern "C" int32_t QX_STDCALL QORA_##module##_Set##name(QORA_Handle h, int32_t v) { \
        return tunolink::SetById(h, tunolink::RegisterId::k##module##name, v);          \
    }                                                                                   \
    QORA_REGISTER_RO(module, name, desc)
#include "register_map.inc"
