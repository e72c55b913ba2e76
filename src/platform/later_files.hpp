// Files of assets/ that arrive after the game starts: in the browser, all but what the launch
// scene draws come in a file of their own fetched after the first frame (web/stage_assets.sh).
// The front end attaches this to the engine while they are on their way; the launch scene waits
// for `arrived` before it shows anything more. Where nothing is attached, every file is there.
#pragma once

namespace qm {

struct LaterFiles {
    bool arrived = false;
};

}  // namespace qm
