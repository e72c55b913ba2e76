// The game's side of the browser's page: window.quillmereDump() and the notice shown while
// progress cannot be kept.
#pragma once

namespace qm {
class Engine;
}

namespace qm::app {

// Call once the engine and its first scene are set up; the engine must outlive the page.
void startWebPage(Engine& engine);

}  // namespace qm::app
