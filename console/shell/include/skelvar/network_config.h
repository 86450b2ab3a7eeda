// Saving the network configuration: the peer link's role and host into the
// settings record, the record into "Save/Data" and the automatic-start flag
// into the host's [Prepar3D] AutoRun. The configuration page runs it after
// its dialogs; the peer link runs it when it learns its host's identity or
// accepts an invitation.
#pragma once
#include "skelvar/peer_link_api.h"
#include "skelvar/settings.h"
#include "skelvar/system.h"

namespace skelvar {

// False when "Save/Data" could not be written ("Save failed" shown); AutoRun
// is written either way.
bool SaveConfiguration(const PeerLinkFields& link, SettingsRecord& settings, const ConsolePaths& paths,
                       Confirmer& confirmer);

}  // namespace skelvar
