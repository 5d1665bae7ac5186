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
    const style = getComputedStyle(strip);
    const room = strip.clientWidth - parseFloat(style.paddingLeft) -
                 parseFloat(style.paddingRight);
    let side = Math.min(ends || search.shown, Math.ceil(size / 2));
    const show = (ends) => queue.replaceChildren(...items(search, view, ends));
    show(side);
    if (room <= 0 || size <= 1) return; // not laid out, or nothing to shorten
    // A first guess from the widths of those shown, then one more or one less a side till
    // the most that fit: a handful of layouts of the strip alone (it is contained).
    const gap = queue.querySelector(".gap");
    const gapWidth = gap ? gap.getBoundingClientRect().width : 0;
    const shown = Math.max(1, queue.children.length - (gap ? 1 : 0));
    const each = (queue.scrollWidth - gapWidth) / shown;
    const guess = Math.max(1, Math.floor((room - gapWidth) / each / 2));
    if (guess !== side) show((side = Math.min(guess, Math.ceil(size / 2))));
    let best = queue.scrollWidth <= room ? side : 0;
    for (let tries = 0; tries < 12; tries++) {
      const next = best ? side + 1 : side - 1;
      if (next < 1 || (best && 2 * side >= size)) break;
      show((side = next));
      if (queue.scrollWidth <= room) best = side;
      else if (best) break;
    }
    side = best || 1;
    if (queue.children.length !== Math.min(size, 2 * side + 1) || queue.scrollWidth > room) {
      show(side);
    }
    ends = side;
  }
  return { items, paint };
})();
