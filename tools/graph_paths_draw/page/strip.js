"use strict";
// The queue strip's painter: the queue at a view as model.js's queueItems gives it, an item a
// vertex (marked when queued at this step) or the gap between its two ends. The page's strip
// and the handout's panels both show it.
const graphPathsStrip = (() => {
  function items(search, view, ends) {
    return search.queueItems(view, ends).map((item) => {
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
  // The page's strip at view: a long queue by as many vertices at each end as the strip has
  // room for, worked out from the widths of those it shows (kept for the next step, so that
  // a step mostly lays the strip out once).
  let ends = 0; // 0: not measured yet
  function paint(search, view) {
    const strip = document.getElementById("queue-strip");
    const queue = document.getElementById("queue");
    const size = view.q - view.k;
    let side = ends || search.shown;
    for (let tries = 0; tries < 4; tries++) {
      queue.replaceChildren(...items(search, view, side));
      const style = getComputedStyle(strip);
      const room = strip.clientWidth - parseFloat(style.paddingLeft) -
                   parseFloat(style.paddingRight);
      if (room <= 0) return; // not laid out
      const gap = queue.querySelector(".gap");
      const gapWidth = gap ? gap.getBoundingClientRect().width : 0;
      const shownCount = queue.children.length - (gap ? 1 : 0);
      const each = (queue.scrollWidth - gapWidth) / Math.max(1, shownCount);
      if (!gap && queue.scrollWidth <= room) return; // the whole queue fits
      const fits = Math.max(1, Math.floor((room - gapWidth) / each / 2));
      const next = size <= 2 * fits ? Math.ceil(size / 2) : fits;
      if (next === side && queue.scrollWidth <= room) return;
      if (next === side) side = Math.max(1, side - 1);
      else side = next;
      ends = side;
    }
  }
  return { items, paint };
})();
