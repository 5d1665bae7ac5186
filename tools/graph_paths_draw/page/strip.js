"use strict";
// The queue strip's painter: the queue at a view as model.js's queueItems gives it, an item a
// vertex (marked when queued at this step) or the gap between its two ends. The page's strip
// and the handout's panels both show it.
const graphPathsStrip = (() => {
  function items(search, view) {
    return search.queueItems(view).map((item) => {
      const li = document.createElement("li");
      if (item.gap !== undefined) {
        li.className = "gap";
        li.textContent = item.text;
      } else {
        li.dataset.vertex = String(item.v);
        li.textContent = String(item.v);
        if (item.fresh) li.dataset.new = "yes";
      }
      return li;
    });
  }
  // The page's strip at view.
  function paint(search, view) {
    document.getElementById("queue").replaceChildren(...items(search, view));
  }
  return { items, paint };
})();
