#include "shell/Show.h"

#include "shell/Content.h"

namespace shell {

Show::Show(const Schedule& schedule_) : schedule(schedule_), worlds(schedule_.slots.size()) {}

Show::~Show()
{
    ReleaseShow(*this);
}

scene::TWorld* Show::WorldOfSlot(int slot) const
{
    return slot >= 0 && slot < static_cast<int>(worlds.size()) ? worlds[slot].get() : nullptr;
}

void ReleaseShow(Show& show)
{
    ReleaseContent(show);
    CloseMusic(show.music);
    ReleaseDevice(show.display);
    DestroyShowWindow(show.display);
}

} // namespace shell
