"use strict";
// The page's keys, in one table: what each key does, by where it is pressed. No DOM here:
// view.js says where a key was pressed and does what action() returns; update.js takes a key
// message by the same table.
//
// action(key, { shift, modified, place, asking }) is what a key does: modified, whether Ctrl,
// Alt or Meta is held (then the key is the browser's); place, where it is pressed: "find"
// (#find-vertex), "vertex" (a vertex of the drawing), "button", "slider", "speed", "scroller"
// (a panel that scrolls), "answer" (a field where practice's answer is typed: Enter checks
// it), "text" (any other field of text) or "page" (anywhere else); asking, whether practice
// asks a question that Check answers (Enter checks). It returns null when the key is left to the
// browser or the control, else one of { message } (dispatch it), { zoom: "in" | "out" |
// "fit" }, { find: true } (find the vertex typed) or { vertex: true } (what a click on the
// vertex does).
const graphPathsKeys = (() => {
  // Anywhere on the page: the steps, play and the path's clearing.
  const STEPS = {
    ArrowLeft: { type: "back" }, ArrowRight: { type: "forward" }, Home: { type: "first" },
    End: { type: "last" }, " ": { type: "play" }, Escape: { type: "vertex", v: null },
    Enter: { type: "check" },
  };
  const ZOOMS = { "+": "in", "=": "in", "-": "out", 0: "fit" };
  // On a vertex: the focus to the next and the previous vertex by id.
  const MOVES = { ArrowDown: 1, ArrowUp: -1 };
  // The keys that a control keeps for itself.
  const OWN = {
    button: /^(Enter| )$/,
    slider: /^(Arrow|Home|End|Page)/,
    scroller: /^(Arrow|Home|End|Page)/,
    speed: /^(Arrow|Home|End|Page|Enter| )/,
  };

  function action(key, { shift = false, modified = false, place = "page", asking = false }) {
    if (modified) return null;
    if (place === "find") return key === "Enter" && !shift ? { find: true } : null;
    if (place === "answer") return key === "Enter" && !shift ? { message: STEPS.Enter } : null;
    if (place === "text") return null;
    if (shift && !(key in ZOOMS)) return null;
    if (place === "vertex") {
      if (key === "Enter" || key === " ") return { vertex: true };
      if (key in MOVES) return { message: { type: "focusBy", by: MOVES[key] } };
    }
    if (key === "Enter") {
      return asking && place !== "button" ? { message: STEPS.Enter } : null;
    }
    if (OWN[place] && OWN[place].test(key)) return null;
    if (key in ZOOMS) return { zoom: ZOOMS[key] };
    return key in STEPS ? { message: STEPS[key] } : null;
  }
  // The message of a key pressed anywhere on the page, or null.
  const message = (key) => STEPS[key] || null;
  return { STEPS, ZOOMS, MOVES, action, message };
})();
if (typeof module === "object") module.exports = graphPathsKeys;
