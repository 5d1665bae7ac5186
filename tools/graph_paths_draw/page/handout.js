"use strict";
// The handout's printer: it prints, into #handout, the layout that handout-layout.js plans
// for the search shown, with the drawing painter's copies of the drawing and the queue strip's
// items. Made when the page is printed.
function graphPathsHandout(drawing, strip) { // eslint-disable-line no-unused-vars
  const $ = (id) => document.getElementById(id);
  const box = $("drawing").viewBox.baseVal;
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
  function stepsTable(search) {
    const table = element("table", { className: "handout-steps" });
    const head = table.createTHead().insertRow();
    for (const name of search.words.handout_columns.split("|")) {
      head.append(element("th", { scope: "col", textContent: name }));
    }
    const body = table.createTBody();
    for (let k = 0; k <= search.last; k++) {
      const tr = body.insertRow();
      for (const cell of search.stepCells(k)) tr.insertCell().textContent = cell;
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
  // A panel: the drawing at view, and its line with the closing line once the search is over.
  function figure(search, view, sizes, queue) {
    const out = element("figure", { className: queue ? "panel" : "panel tree" });
    const copy = drawing.copy(search, view, sizes);
    const closing = search.notReached(view);
    const caption = element("figcaption", {
      textContent: search.caption(view) + (closing ? `; ${closing}` : "") });
    if (!queue) {
      copy.classList.add("tree-only");
      out.append(copy, caption);
      return out;
    }
    copy.style.setProperty("width", `${(box.width * sizes.scale).toFixed(1)}px`);
    const strip = element("ol", { className: "queue" });
    strip.append(...queue);
    out.append(copy, strip, caption);
    return out;
  }

  let printed = null; // the search printed last
  function build(search) {
    if (printed === search) return;
    printed = search;
    const legend = legendOf(search);
    const plan = graphPathsHandoutLayout.plan(search, box, legend.children.length);
    const { sizes } = plan;
    const parts = [element("h1", { textContent: document.title })];
    const arrays = arraysSection(search);
    if (plan.table) {
      parts.push(element("p", { className: "per-page", textContent: search.fill(
        "handout_table", { n: search.n, bound: plan.bound }) }), stepsTable(search), legend,
                 figure(search, search.stepView(search.last), sizes, null), arrays);
      $("handout").replaceChildren(...parts);
      return;
    }
    parts.push(element("p", { className: "per-page", textContent: plan.perPage === 1
      ? search.words.handout_one_a_page
      : search.fill("handout_per_page", { per: plan.perPage, columns: sizes.columns }) }));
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
