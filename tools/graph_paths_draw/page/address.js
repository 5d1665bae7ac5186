"use strict";
// The page's address, #step=3&speed=1&practice=1: the one place that reads and writes it.
// parse(hash) gives every field's value, print(fields) the address of the fields given, in
// FIELDS' order, leaving out those that hold their default. Nothing here knows a search:
// update.js and whatif-state.js take the values and judge them (a step out of range, a pair
// the session does not have). A field more is a row more of FIELDS: its name in the address,
// how its text is read (its default when the address lacks it) and how a value is written
// (null: left out).
//
//   root      the what-if's root, as typed (the what-if refuses one that is not a vertex)
//   pairs     the what-if's pairs, as items: { text, first, end } for the session's pairs
//             first to end (I or I-J), { text, a, b } a pair of its own (A.B, each id also as
//             typed, at and bt), { text } one that is not a pair
//   step      { k, j }: K, or K.J one neighbour at a time (j undefined for K); null for none
//   speed     seconds a step, as a number; null for none or not a number
//   detail    one neighbour at a time (1)
//   practice  practice (1)
//   ask       the kinds of question practice asks by steps, as names (record.js's KINDS
//             judges them); null for none
//   layers    the drawing in layers by distance (1)
//   exercise  the exercise shown instead of the session, by New graph: its seed, as typed (the
//             page refuses one that is not a seed)
// stepOf(view) is the step field of a view of the page. here() and go(hash) are the browser's address, for the DOM layer: what it holds, and a
// replacement of it that adds no entry to the history.
const graphPathsAddress = (() => {
  function readPairs(text) {
    return text === "" ? [] : text.split(",").map((item) => {
      let match = /^(\d+)(?:-(\d+))?$/.exec(item);
      if (match !== null) {
        const first = Number(match[1]);
        return { text: item, first, end: match[2] === undefined ? first : Number(match[2]) };
      }
      match = /^(\d+)\.(\d+)$/.exec(item);
      if (match !== null) {
        return { text: item, a: Number(match[1]), b: Number(match[2]), at: match[1],
                 bt: match[2] };
      }
      return { text: item };
    });
  }
  const writePairs = (items) => items.map((item) => (item.a !== undefined
    ? `${item.a}.${item.b}` : item.first === item.end ? `${item.first}`
    : `${item.first}-${item.end}`)).join(",");
  function readStep(text) {
    const parts = /^(\d+)(?:\.(\d+))?$/.exec(text);
    if (parts === null) return null;
    return { k: Number(parts[1]), j: parts[2] === undefined ? undefined : Number(parts[2]) };
  }
  const flag = { missing: false, read: (text) => text === "1", write: (on) => (on ? "1" : null) };
  const optional = (write) => (value) => (value === null || value === undefined ? null
                                                                               : write(value));
  const FIELDS = [
    { name: "root", missing: null, read: (text) => text, write: optional(String) },
    { name: "pairs", missing: null, read: readPairs, write: optional(writePairs) },
    { name: "step", missing: null, read: readStep,
      write: optional(({ k, j }) => (j === undefined ? `${k}` : `${k}.${j}`)) },
    { name: "speed", missing: null,
      read: (text) => (text.trim() === "" || !Number.isFinite(Number(text)) ? null
                                                                              : Number(text)),
      write: optional(String) },
    { name: "detail", ...flag },
    { name: "practice", ...flag },
    { name: "ask", missing: null, read: (text) => text.split(","),
      write: optional((kinds) => kinds.join(",")) },
    { name: "layers", ...flag },
    { name: "exercise", missing: null, read: (text) => text, write: optional(String) },
  ];

  function parse(hash) {
    const given = new URLSearchParams(hash.replace(/^#/, ""));
    const fields = {};
    for (const { name, missing, read } of FIELDS) {
      fields[name] = given.has(name) ? read(given.get(name)) : missing;
    }
    return fields;
  }
  function print(fields) {
    const parts = [];
    for (const { name, write } of FIELDS) {
      const text = name in fields ? write(fields[name]) : null;
      if (text !== null) parts.push(`${name}=${text}`);
    }
    return `#${parts.join("&")}`;
  }
  // The step field of a view (model.js's): K, or K.J one neighbour at a time.
  const stepOf = ({ k, j }) => ({ k, j: j < 0 || k === 0 ? undefined : j });
  const here = () => location.hash;
  function go(hash) {
    if (location.hash !== hash) history.replaceState(null, "", hash);
  }
  return { FIELDS, parse, print, stepOf, here, go };
})();
if (typeof module === "object") module.exports = graphPathsAddress;
