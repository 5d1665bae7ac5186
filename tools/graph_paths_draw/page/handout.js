"use strict";
// The handout's printer: it prints, into #handout, the layout that handout-layout.js plans
// for the search shown, with the drawing painter's copies of the drawing and the queue strip's
// items, or for a large graph the search tree as an outline and the table of the steps. Made
// when the page is printed.
function graphPathsHandout(data, drawing, strip) { // eslint-disable-line no-unused-vars
  const $ = (id) => document.getElementById(id);
  const box = $("drawing").viewBox.baseVal;
  const Layout = graphPathsHandoutLayout;
  // The vertices' discs and the least distance between two of their centres, for a graph
  // small enough to draw at every step.
  function geometry(n) {
    const { xy, radius } = data;
    let spacing = Infinity;
    for (let u = 0; u < n; u++) {
      for (let v = u + 1; v < n; v++) {
        spacing = Math.min(spacing, Math.hypot(xy[2 * u] - xy[2 * v], xy[2 * u + 1] - xy[2 * v + 1]));
      }
    }
    return { radius, spacing: Number.isFinite(spacing) ? spacing : 0 };
  }
  const element = (tag, props) => Object.assign(document.createElement(tag), props);

  // The printed legend: the looks that print (no marks of a pointer, a key or practice, and
  // the unreached only where some vertex is never reached).
  function legendOf(search) {
    const legend = $("legend").cloneNode(true);
    legend.removeAttribute("id");
    legend.className = "legend";
    for (const li of legend.querySelectorAll('[data-print="no"]')) li.remove();
    if (!search.unreached.length) {
      for (const li of legend.querySelectorAll('[data-print="unreached"]')) li.remove();
    }
    return legend;
  }
  // The steps' table, of the steps given: each step's parts as --steps says them, the queue
  // by its length.
  function stepsTable(search, steps) {
    const table = element("table", { className: "handout-steps" });
    const head = table.createTHead().insertRow();
    for (const name of search.words.handout_columns.split("|")) {
      head.append(element("th", { scope: "col", textContent: name }));
    }
    const body = table.createTBody();
    for (const k of steps) {
      const tr = body.insertRow();
      const cells = search.stepCells(k);
      const view = search.stepView(k);
      cells[4] = String(view.q - view.k);
      for (const cell of cells) tr.insertCell().textContent = cell;
    }
    return table;
  }
  function arraysSection(search) {
    const { last, n } = search;
    const arrays = element("section", { className: "handout-arrays" });
    arrays.append(element("h2", { textContent: search.fill("handout_arrays", { last }) }));
    const names = search.words.arrays_rows.split("|");
    const rows = [(v) => String(v), (v) => (search.distance[v] < 0 ? "" : String(search.distance[v])),
                  (v) => String(search.parent[v])];
    for (let from = 0; from < n; from += 16) {
      const chunk = document.createElement("table");
      rows.forEach((value, i) => {
        const tr = chunk.insertRow();
        tr.append(element("th", { textContent: names[i] }));
        for (let v = from; v < Math.min(n, from + 16); v++) tr.insertCell().textContent = value(v);
      });
      arrays.append(chunk);
    }
    return arrays;
  }
  // A panel: the drawing at view, its queue, and its line with the closing line once the
  // search is over.
  function figure(search, view, sizes, queue) {
    const out = element("figure", { className: "panel" });
    const copy = drawing.copy(search, view, sizes);
    const closing = search.notReached(view);
    const caption = element("figcaption", {
      textContent: search.caption(view) + (closing ? `; ${closing}` : "") });
    copy.style.setProperty("width", `${(box.width * sizes.scale).toFixed(1)}px`);
    const strip = element("ol", { className: "queue" });
    strip.append(...queue);
    out.append(copy, strip, caption);
    return out;
  }

  // A large graph's handout: the tree as an outline, then the table of the steps, each in
  // pages of blocks side by side.
  function large(search, plan) {
    const out = [];
    const distance = (v) => search.fill("distance_label", { d: search.distance[v] });
    const tree = plan.tree.map((blocks) => {
      const page = element("div", { className: "outline-page" });
      page.style.setProperty("--columns", String(plan.columns.tree));
      for (const block of blocks) {
        const list = element("ol", { className: "outline" });
        for (const { v, depth } of block) {
          const li = element("li", { textContent: `${v} ${distance(v)}` });
          li.dataset.vertex = String(v);
          li.style.setProperty("--depth", String(Math.min(depth, 12)));
          list.append(li);
        }
        page.append(list);
      }
      return page;
    });
    const closing = search.notReached(search.stepView(search.last));
    out.push(element("h2", { textContent: search.words.handout_tree }), ...tree);
    if (closing) out.push(element("p", { className: "closing", textContent: closing }));
    out.push(element("h2", { className: "steps-title", textContent: search.words.handout_steps }));
    for (const blocks of plan.steps) {
      const page = element("div", { className: "steps-page" });
      page.style.setProperty("--columns", String(plan.columns.steps));
      for (const block of blocks) page.append(stepsTable(search, block));
      out.push(page);
    }
    return out;
  }

  let printed = null; // the search printed last
  function build(search) {
    if (printed === search) return;
    printed = search;
    const legend = legendOf(search);
    const plan = Layout.plan(search, box, legend.children.length,
                             search.n > Layout.TABLE_BOUND ? {} : geometry(search.n));
    const { sizes } = plan;
    const parts = [element("h1", { textContent: document.title })];
    if (plan.table) {
      parts.push(element("p", { className: "per-page", textContent: search.fill(
        "handout_table", { n: search.n, bound: plan.bound }) }), ...large(search, plan));
      $("handout").replaceChildren(...parts);
      return;
    }
    const arrays = arraysSection(search);
    const { perPage: per, firstPage: first } = plan;
    parts.push(element("p", { className: "per-page", textContent: per === 1
      ? search.words.handout_one_a_page
      : first < per && plan.pages.length > 1
        ? search.fill("handout_per_page_first", { first, per, columns: sizes.columns })
        : search.fill("handout_per_page", { per, columns: sizes.columns }) }));
    if (plan.leftOut) {
      parts.push(element("p", { className: "left-out",
                                textContent: search.fill("handout_left_out", plan.leftOut) }));
    }
    parts.push(legend);
    for (const page of plan.pages) {
      const sheet = element("div", { className: "panels" });
      sheet.style.setProperty("--columns", String(sizes.columns));
      for (const k of page) {
        const view = search.stepView(k);
        sheet.append(figure(search, view, sizes, strip.items(search, view)));
      }
      parts.push(sheet);
    }
    if (plan.arraysOwnPage) arrays.classList.add("own-page");
    parts.push(arrays);
    $("handout").replaceChildren(...parts);
  }
  return { build };
}
