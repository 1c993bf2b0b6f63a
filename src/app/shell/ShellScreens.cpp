/*
 * Binds each of the shell's screen ids, from the folder choice through the six menus, to the
 * factory that builds its screen.
 */
#include "app/shell/AppContext.h"
#include "app/shell/FolderScreen.h"
#include "app/shell/MenuScreens.h"
#include "app/shell/StartScreen.h"

namespace ginrei::app {

// Each factory builds a new screen on the shared AppContext with no parent. FileInitScreen comes
// from StartScreen.h, together with the start screen.
void registerShellScreens(ScreenRegistry& registry) {
    registry.add(ScreenId::Folder, [](AppContext& c) { return new FolderScreen(c); });
    registry.add(ScreenId::Start, [](AppContext& c) { return new StartScreen(c); });
    registry.add(ScreenId::FileInit, [](AppContext& c) { return new FileInitScreen(c); });
    registry.add(ScreenId::Menu1, [](AppContext& c) { return new SingleRunMenu(c); });
    registry.add(ScreenId::Menu2, [](AppContext& c) { return new TwoRunMenu(c); });
    registry.add(ScreenId::PreRaceMenu, [](AppContext& c) { return new PreRaceMenu(c); });
    registry.add(ScreenId::CompetitionMenu, [](AppContext& c) { return new CompetitionMenu(c); });
    registry.add(ScreenId::Run1Menu, [](AppContext& c) { return new Run1Menu(c); });
    registry.add(ScreenId::Run2Menu, [](AppContext& c) { return new Run2Menu(c); });
}

}  // namespace ginrei::app
