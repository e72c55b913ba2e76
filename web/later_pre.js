// The files the page fetches only after its first frame (the sounds, packed by
// web/pack_later.py): written under /assets as they come, then the game is told
// (Module._qm_later_files_arrived, platform/sdl/web_page.cpp). A fetch that fails is tried again,
// less and less often, for as long as the page is open.
Module.qmLaterFiles = (function () {
  var started = false, wait = 1000;

  function unpack(buffer) {
    var bytes = new Uint8Array(buffer);
    if (bytes.length < 4) throw new Error("the file is cut short");
    var length = new DataView(buffer).getUint32(0, true);
    var index = JSON.parse(new TextDecoder().decode(bytes.subarray(4, 4 + length)));
    var base = 4 + length;
    index.forEach(function (entry) {
      var path = entry[0], start = base + entry[1], end = base + entry[2];
      if (end > bytes.length) throw new Error("the file is cut short");
      FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
      FS.writeFile(path, bytes.subarray(start, end));
    });
  }

  function attempt() {
    fetch(locateFile("quillmere-later.data"), { credentials: "same-origin" })
      .then(function (response) {
        if (!response.ok) throw new Error("HTTP " + response.status);
        return response.arrayBuffer();
      })
      .then(function (buffer) {
        unpack(buffer);
        return true;
      })
      .catch(function (e) {
        err("quillmere: the sounds did not come (" + e.message + "); trying again in " + wait / 1000 + " s");
        setTimeout(attempt, wait);
        wait = Math.min(wait * 2, 30000);
        return false;
      })
      .then(function (arrived) {
        if (arrived) Module._qm_later_files_arrived();
      });
  }

  return {
    fetch: function () {
      if (started) return;
      started = true;
      attempt();
    },
  };
})();
