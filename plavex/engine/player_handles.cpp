/*
 * Keeps the process-wide table of live players and an optional test factory. OpenPlayer makes and
 * registers a player inside the table's guard, and ClosePlayer releases one by handle.
 */
#include "player_handles.h"

#include <atomic>

namespace plavex {
namespace {

std::atomic<PlayerPartFactory*> gFactory{nullptr};

}  // namespace

plat::ExportedHandles<CPlayer>& Players() {
    static auto* players = new plat::ExportedHandles<CPlayer>(
        CPlayer::Destroy,
        {QX_PLAYER_ERR_NULL_PTR, QX_PLAYER_ERR_NULL_PTR, QX_PLAYER_ERR_INVALID_ARG});
    return *players;
}

int32_t OpenPlayer(QX_PLAYER_Handle* handle) {
    *handle = nullptr;
    // A null gFactory falls back to DefaultPartFactory; if Add refuses the player, *handle stays
    // NULL.
    return Players().Guard([handle]() -> int32_t {
        PlayerPartFactory* factory = gFactory.load();
        CPlayer* player = nullptr;
        const int32_t result = CPlayer::Create(factory ? *factory : DefaultPartFactory(), &player);
        if (result != 0) return result;
        if (!Players().Add(player)) return QX_PLAYER_ERR_NULL_PTR;
        *handle = player->Handle();
        return 0;
    });
}

int32_t ClosePlayer(QX_PLAYER_Handle handle) {
    return Players().Release(handle);
}

void UsePartFactory(PlayerPartFactory* factory) {
    gFactory.store(factory);
}

}  // namespace plavex
