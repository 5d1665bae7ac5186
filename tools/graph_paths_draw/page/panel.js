"use strict";
// The panels that hold an item per vertex: the lists (a row per vertex) and the arrays (a
// column per vertex), each painted by its own painter over one windowed panel.
//
// A windowed panel holds every item up to WINDOWED vertices; beyond, only the items in its
// scrolled view and MARGIN more either side, the others' room kept empty (by padding or spacer
// cells), made again as it scrolls, once a frame at most: a panel of thousands of items is
// laid out again whole when one of them changes.
const graphPathsPanels = (() => {
  const WINDOWED = 400;
  const MARGIN = 24; // items made beyond each side of the view

  // A windowed panel in the element scroller, its items along axis ("x" or "y").
  //   make(from, to, at): make the items from to to (excluded), leaving room for the others as
  //     at says: at.lead, the room before the first item, and at.size, an item's size (0 while
  //     the panel is not windowed, or not laid out: then every item is made);
  //   measure(): { lead, size } of the items made, as laid out;
  //   itemAt(i): item i's element, where the panel holds every item.
  function windowed(scroller, axis, { make, measure, itemAt }) {
    const scrollOf = () => (axis === "x" ? scroller.scrollLeft : scroller.scrollTop);
    const viewOf = () => (axis === "x" ? scroller.clientWidth : scroller.clientHeight);
    let count = 0;
    let at = { from: 0, to: 0, lead: 0, size: 0, view: 0, scroll: 0 };
    function build(from, to) {
      make(from, to, at);
      at = { ...at, from, to };
    }
    function inView(scroll) {
      const first = Math.floor(Math.max(0, scroll - at.lead) / at.size);
      const shown = Math.ceil(at.view / at.size) + 1;
      return [Math.max(0, first - MARGIN), Math.min(count, first + shown + MARGIN)];
    }
    // Another set of count items, the panel scrolled to its start when windowed. The items'
    // room is measured the first time only, as laid out: another search's items are the same
    // size, and measuring them again would lay out the whole page at once, right after the
    // new search's changes (scrolling brings the view's size up to date).
    let known = null; // { lead, size, view } as measured, once it was
    function reset(n) {
      count = n;
      const scrolled = at.scroll !== 0; // as the scroll listener last saw it
      at = { from: 0, to: 0, lead: 0, size: 0, view: 0, scroll: 0 };
      const many = n > WINDOWED;
      if (!many) {
        build(0, n);
        return;
      }
      if (known) {
        at = { ...at, ...known, scroll: 0 };
        build(...inView(0));
        if (scrolled && axis === "y") scroller.scrollTop = 0;
        else if (scrolled) scroller.scrollLeft = 0;
        return;
      }
      build(0, Math.min(n, 2 * MARGIN));
      if (axis === "y") scroller.scrollTop = 0;
      const { lead, size } = measure();
      at = { ...at, lead, size, view: viewOf(), scroll: scrollOf() };
      if (size > 0) {
        known = { lead, size, view: at.view };
        build(...inView(at.scroll)); // with the room of those left out
      } else {
        build(0, n); // a panel not laid out: every item, as in a small one
      }
    }
    // The element el (in the panel) scrolled into the panel's view, on both axes, when it is
    // not in it, a third of the view before it (an element larger than the view: its start
    // in view); never the page. Its place is measured from the panel's box, as laid out now.
    function bringIntoView(el) {
      const box = scroller.getBoundingClientRect();
      const r = el.getBoundingClientRect();
      const along = (start, size, scroll, view) => {
        const end = Math.min(start + size, start + view);
        if (start >= scroll && end <= scroll + view) return scroll;
        return Math.max(0, start - Math.max(0, view - size) / 3);
      };
      const top = along(r.top - box.top - scroller.clientTop + scroller.scrollTop, r.height,
                        scroller.scrollTop, scroller.clientHeight);
      const left = along(r.left - box.left - scroller.clientLeft + scroller.scrollLeft, r.width,
                         scroller.scrollLeft, scroller.clientWidth);
      if (top !== scroller.scrollTop) scroller.scrollTop = top;
      if (left !== scroller.scrollLeft) scroller.scrollLeft = left;
    }
    // Item i scrolled into the panel's view, and then part(), when given, an element in it.
    // A windowed panel works item i's place out from what it measured and makes the items
    // there; a small one measures it. A small panel's items out of view may be laid out only
    // once in view (content-visibility), their sizes guessed till then: the frame after, once
    // they are laid out, it looks again.
    function keepInView(i, part) {
      if (at.size) {
        const start = at.lead + i * at.size;
        if (start < at.scroll || start + at.size > at.scroll + at.view) {
          at.scroll = Math.max(0, start - at.view / 3);
          const [from, to] = inView(at.scroll);
          if (from !== at.from || to !== at.to) build(from, to);
          if (axis === "x") scroller.scrollLeft = at.scroll;
          else scroller.scrollTop = at.scroll;
        }
        const item = itemAt(i);
        if (item) bringIntoView(item);
      } else {
        const item = itemAt(i);
        if (!item) return;
        bringIntoView(item);
        again = () => { if (item.isConnected) bringIntoView(item); };
      }
      const el = part ? part() : null;
      if (el) {
        bringIntoView(el);
        if (!at.size) again = () => { if (el.isConnected) bringIntoView(el); };
      }
      if (again && !checking) {
        checking = true;
        requestAnimationFrame(() => requestAnimationFrame(() => {
          checking = false;
          const look = again;
          again = null;
          if (look) look();
        }));
      }
    }
    let again = null; // the look again of a small panel, the frame after
    let checking = false;
    let pending = false;
    scroller.addEventListener("scroll", () => {
      if (!at.size) return;
      at.scroll = scrollOf();
      if (pending) return;
      pending = true;
      requestAnimationFrame(() => {
        pending = false;
        at.view = viewOf();
        const [from, to] = inView(at.scroll);
        if (from !== at.from || to !== at.to) build(from, to);
      });
    }, { passive: true });
    return { reset, keepInView, windowed: () => count > WINDOWED };
  }

  const flag = (el, name, on) => {
    if (on) el.dataset[name] = "yes";
    else if (name in el.dataset) delete el.dataset[name];
  };
  // The mark a screen reader tells: the row, the entry, the column of the search's now.
  const current = (el, on) => {
    if (on) el.setAttribute("aria-current", "true");
    else el.removeAttribute("aria-current");
  };

  // The lists panel: a row per vertex in id order, its text the listing's line ("2: 1, 3, "),
  // each entry a span; rows that do not wrap, one line high each. Written once for each
  // search; mark() then touches only the row and the entry whose marks change, and keep(), at
  // the end of a render, scrolls the row marked into the panel's view.
  function lists() {
    const panel = document.getElementById("lists");
    const list = document.getElementById("lists-rows");
    let search = null;
    let rows = []; // rows[v]: v's row, or undefined while it is not made
    let marks = { row: -1, entry: -1 }; // the marks painted
    let toShow = -1; // the row to scroll into view at the end of the render
    function row(v) {
      const li = document.createElement("li");
      li.dataset.vertex = String(v);
      li.append(`${v}: `);
      for (const w of search.lists[v]) {
        li.append(Object.assign(document.createElement("span"), { textContent: String(w) }),
                  ", ");
      }
      return li;
    }
    const entryOf = (painted) => {
      const li = rows[painted.row];
      return painted.row >= 0 && li && painted.entry >= 0 ? li.children[painted.entry] : null;
    };
    function paintMarks(painted, on) {
      const li = rows[painted.row];
      if (painted.row < 0 || !li) return;
      flag(li, "current", on);
      current(li, on);
      const entry = entryOf(painted);
      if (entry) {
        flag(entry, "looking", on);
        current(entry, on);
      }
    }
    const rowsPanel = windowed(panel, "y", {
      make(from, to, at) {
        rows = [];
        const made = document.createDocumentFragment();
        for (let v = from; v < to; v++) made.append((rows[v] = row(v)));
        list.replaceChildren(made);
        if (at.size) {
          list.style.paddingTop = `${at.lead + from * at.size}px`;
          list.style.paddingBottom = `${at.lead + (search.n - to) * at.size}px`;
        }
        paintMarks(marks, true);
      },
      measure() {
        const made = rows.filter(Boolean);
        const first = made[0].getBoundingClientRect();
        const last = made[made.length - 1].getBoundingClientRect();
        return { lead: first.top - panel.getBoundingClientRect().top - panel.clientTop,
                 size: (last.bottom - first.top) / made.length }; // as laid out, not rounded
      },
      itemAt: (v) => rows[v],
    });
    // Another search.
    function paint(shown) {
      search = shown;
      marks = { row: -1, entry: -1 };
      toShow = -1;
      list.classList.toggle("windowed", search.n > WINDOWED);
      list.style.paddingTop = list.style.paddingBottom = "";
      rowsPanel.reset(search.n);
    }
    // The marks of view.
    function mark(view) {
      const now = search.listMarks(view);
      if (now.row === marks.row && now.entry === marks.entry) return;
      const was = marks;
      paintMarks(was, false);
      marks = now;
      paintMarks(now, true);
      if (now.row >= 0) toShow = now.row;
    }
    function keep() {
      if (toShow >= 0) rowsPanel.keepInView(toShow, () => entryOf(marks));
      toShow = -1;
    }
    return { paint, mark, keep };
  }

  // The arrays d and fromVertex, a column per vertex in id order: column(v, view) paints the
  // marks of v's column at a view, its values once known, outlined while v is taken out.
  function arrays(words) {
    const table = document.getElementById("arrays");
    const ROWS = ["head", "d", "fromVertex"];
    const [headName, ...rowNames] = words.arrays_rows.split("|");
    const NAMES = { head: headName, d: rowNames[0], fromVertex: rowNames[1] };
    let search = null;
    let cells = { head: [], d: [], fromVertex: [] }; // cells[row][v], undefined while not made
    let shownView = null; // the view painted last
    function cell(row, v) {
      const el = document.createElement(row === "head" ? "th" : "td");
      if (row === "head") {
        el.scope = "col";
        el.textContent = String(v);
      } else {
        el.dataset.row = row;
        const value = row === "d" ? search.distance[v] : search.parent[v];
        el.append(Object.assign(document.createElement("span"), {
          textContent: row === "d" && value < 0 ? "" : String(value) }));
      }
      el.dataset.vertex = String(v);
      return el;
    }
    function column(v, view) {
      shownView = view;
      if (cells.d[v] === undefined) return;
      flag(cells.d[v], "shown", search.known(v, view));
      flag(cells.fromVertex[v], "shown", search.known(v, view) || view.over);
      const now = search.stateOf(v, view) === "current";
      for (const row of ROWS) {
        flag(cells[row][v], "current", now);
        current(cells[row][v], now);
      }
    }
    const columns = windowed(document.getElementById("arrays-scroll"), "x", {
      make(from, to, at) {
        cells = { head: [], d: [], fromVertex: [] };
        const parts = ROWS.map((row) => {
          const tr = document.createElement("tr");
          const th = document.createElement("th");
          th.scope = "row";
          th.textContent = NAMES[row];
          tr.append(th);
          const spacer = (count) => {
            if (count <= 0 || !at.size) return;
            const el = document.createElement("td");
            el.className = "spacer";
            el.style.width = `${count * at.size}px`;
            el.style.minWidth = el.style.width;
            tr.append(el);
          };
          spacer(from);
          for (let v = from; v < to; v++) tr.append((cells[row][v] = cell(row, v)));
          spacer(search.n - to);
          return tr;
        });
        const head = document.createElement("thead");
        const body = document.createElement("tbody");
        head.append(parts[0]);
        body.append(parts[1], parts[2]);
        table.replaceChildren(head, body);
        if (shownView) for (let v = from; v < to; v++) column(v, shownView);
      },
      measure: () => ({ lead: 0, size: cells.d[0].getBoundingClientRect().width || 40 }),
      itemAt: (v) => cells.d[v],
    });
    function paint(shown) {
      search = shown;
      shownView = null;
      table.classList.toggle("windowed", search.n > WINDOWED);
      columns.reset(search.n);
    }
    return { paint, column };
  }

  return { WINDOWED, MARGIN, windowed, lists, arrays };
})();
