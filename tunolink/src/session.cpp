#include "session.h"

#include <memory>
#include <new>

namespace tunolink {
namespace {

// Making a session reports every failure with the interface's one code for
// a session that could not be made.
constexpr plat::ExportCodes kCreateCodes{kBadArgument, QORA_E_NOMEMORY, QORA_E_NOMEMORY};

int32_t TearDown(CCmdClient* client) {
    delete client;
    return kOk;
}

}  // namespace

plat::ExportedHandles<CCmdClient>& Sessions() {
    static auto* sessions =
        new plat::ExportedHandles<CCmdClient>(TearDown, {kBadArgument, kBadArgument, kBadArgument});
    return *sessions;
}

int32_t OpenSession(QORA_Handle* handle) {
    *handle = nullptr;
    return plat::ExportGuard(kCreateCodes, [handle]() -> int32_t {
        std::unique_ptr<CCmdClient> client(new (std::nothrow) CCmdClient);
        if (!client) return QORA_E_NOMEMORY;
        client->Construct();
        CCmdClient* session = client.release();
        if (!Sessions().Add(session)) return QORA_E_NOMEMORY;
        *handle = reinterpret_cast<QORA_Handle>(session);
        return kOk;
    });
}

int32_t CloseSession(QORA_Handle handle) {
    if (handle == nullptr) return kOk;
    return Sessions().Release(handle);
}

}  // namespace tunolink
