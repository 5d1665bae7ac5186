"use strict";
// What if: the page's own reading of an input, and its own search, done the way graph-paths
// does them, so that a student can change the root or the pairs of a session and see the
// search the program would run. Nothing here touches the page; the page hands it text and
// takes back plain data.
//
// readInput(text) reads a text as the program reads its standard input: the vertex count by a
//   plain extraction (a bad count or the end of input ends the program), the pairs through the
//   program's integer prompt, which retries after anything that is not an integer and throws
//   away the rest of that line, until a pair holds a negative value on either side; pairs out
//   of range, self-loops and repeated pairs are refused and change nothing; then the root by a
//   plain extraction, asked again after a refused one while input is left. It returns
//   { n, pairs, root, notes, stop }: the pairs the graph took, in order; the root searched
//   from (null when there is no search); notes, every line the program prints to refuse
//   something, in its own words and in order (the retry text as written, with the space that
//   ends it: no line break follows it); and stop, null when the program goes on to search,
//   else { reason, text }: "count" (a count that is not a count of vertices), "input" (input
//   ended before the root's prompt) or "root" (no root the program takes before input ends,
//   or a graph without vertices), with the program's own line for the first two, which is
//   also the last note, and the page's words for the third, since the program prints none
//   of its own there. What it cannot foresee is the program running out
//   of memory for a huge count: it takes the count as the program's reading does.
// search(n, pairs, root) builds the lists as the program's graph does (each pair adds one
//   entry to the tail of each of its two lists; a pair out of range, a self-loop or a repeat
//   adds nothing) and runs the program's breadth-first search: a vertex is marked when it is
//   queued, each dequeued vertex's list is walked in its order. It returns
//   { n, root, lists, order, parent }: every vertex's list, the dequeue order, and the dump
//   (the vertex each vertex was first reached from, -1 for the root and the unreached). It
//   makes arrays of n entries: the page calls it with its session's count.
// reproduce(n, pairs, root) is the input that makes the program read exactly these pairs and
//   this root, refusing nothing: the count, one pair a line, the pair -1 -1, the root. The
//   text ends there: at the first query's prompt the program meets the end of input, ends the
//   line and stops with status 0, as it does at the end of any file.
// inputText(n, pairs, root) is that text unchecked, for pairs known to be clean (the session's).
// withRoot(text, root) is text with root in place of what follows its pairs: the text up to
//   the value that ends the pairs, then a line with root; null when the program would stop
//   before its root's prompt on text.
// encode(session, whatIf) and decode(address, session) carry a what-if in the page's address
//   as root=R (when it is not the session's) and pairs=ITEMS (when the pairs differ), ITEMS
//   the what-if's pairs in order: I or I-J for the session's pairs number I (to J), counted
//   from 0, and A.B for a pair of its own; "" for the session's own search, and null for a
//   what-if with another vertex count, which the address does not carry. decode reads those
//   two fields of an address (the page's others left alone) and returns null when it holds
//   no what-if, { ok: true, root, pairs } for one the session's graph can have, and
//   { ok: false, note } for one it cannot (an id out of its range, a pair number it does not
//   have, a self-loop or a repeat, which no address from encode holds).
const WhatIf = (() => {
  // Every text this module gives out: the program's lines, and the page's own words.
  const TEXT = {
    retry: "That's not an integer - please try again: ",
    inputEnded: "Input ended before the dialog was complete.",
    badCount: "The number of nodes must be a whole number from 0 to 2147483647. Abort.",
    edgeOutOfBounds: "AddEdge: edge {va}, {vb}is out of bounds 0, {last}. Abort.",
    selfLoop: "AddEdge: edge {va}, {vb}is a self-referencing loop. Abort.",
    duplicate: "addAdj(): duplicate adjacency {vb} already exists for {va}. Ignorning add for {vb}",
    rootOutOfBounds: "DepthFirstPaths constructor: vertex {vid}is out of bounds 0, {last}. Abort.",
    rootRefused: "DepthFirstPaths constructor: root vertex is out of range. Abort.",
    // The page's words.
    rootInputEnded: "The input ends before a root that the program takes, so it stops without " +
                    "a search.",
    rootNoVertices: "A graph without vertices has no root, so the program stops without a " +
                    "search.",
    addressRefused: "The address asks for a what-if that this graph cannot have: {why}. This " +
                    "is the session's own search.",
    addressRoot: "root {root} is not one of its vertices 0 to {last}",
    addressVertex: "vertex {vid} is not one of its vertices 0 to {last}",
    addressIndex: "the session has no pair number {index} (it has {count}, counted from 0)",
    addressSelfLoop: "{item} joins a vertex to itself",
    addressRepeat: "{item} repeats the pair {va} {vb}",
    addressItem: "'{item}' is not a pair",
    // What the page says about a what-if it runs, or does not.
    countChanged: "The count {n} is not the session's {count}: the page has no place in its " +
                  "drawing for other vertices, so it shows no search. The input below still " +
                  "makes the program run it.",
    sameSearch: "These pairs and this root are the session's own: this is its search.",
    banner: "What if: the search from {root}{changes}, worked out by this page from your " +
            "changes, not taken from the session.",
    bannerAdded: "{count} edge{s} added (marked added)",
    bannerRemoved: "{count} edge{s} removed (drawn faint, marked removed)",
    bannerEdges: ", with {list}",
    bannerOrder: ", with the pairs in another order",
    title: "what if: breadth-first search from {root}",
  };
  const fill = (name, values) =>
    TEXT[name].replace(/\{(\w+)\}/g, (whole, key) => String(values[key]));

  const INT_MIN = -2147483648;
  const INT_MAX = 2147483647;
  const isSpace = (c) => c === " " || c === "\t" || c === "\n" || c === "\v" || c === "\f" ||
                         c === "\r";
  const isDigit = (c) => c >= "0" && c <= "9";

  // The program's standard input: a position and the two states its reads look at, end of
  // input and failure, with the effects of C++'s formatted extraction of an int and of
  // ignore() up to a line feed.
  class Input {
    constructor(text) {
      this.text = text;
      this.pos = 0;
      this.eof = false;
      this.fail = false;
    }
    // Skips white space, line breaks included, then reads an optional sign and the digits
    // after it, stopping before the first character that cannot continue the number. No
    // digit, a value beyond int, or the end of input before a number fail the read; meeting
    // the end of input sets eof. A read on a stream that is failed or at its end fails at
    // once. Returns the value, or null when the read failed.
    extract() {
      const { text } = this;
      if (this.fail || this.eof) {
        this.fail = true;
        return null;
      }
      while (this.pos < text.length && isSpace(text[this.pos])) this.pos++;
      if (this.pos === text.length) {
        this.eof = this.fail = true;
        return null;
      }
      const negative = text[this.pos] === "-";
      if (negative || text[this.pos] === "+") this.pos++;
      const start = this.pos;
      while (this.pos < text.length && isDigit(text[this.pos])) this.pos++;
      if (this.pos === text.length) this.eof = true;
      const digits = text.slice(start, this.pos).replace(/^0+(?=\d)/, "");
      const magnitude = digits.length > 10 ? Infinity : Number(digits);
      const value = negative ? 0 - magnitude : magnitude;
      if (digits === "" || value < INT_MIN || value > INT_MAX) {
        this.fail = true;
        return null;
      }
      return value;
    }
    // The program's discard after a failed read: false, leaving the stream failed, when input
    // has ended already or ends before a line feed; else clears the failure, drops the rest
    // of the line with its line feed and returns true.
    discardLine() {
      if (this.eof) return false;
      this.fail = false;
      const end = this.text.indexOf("\n", this.pos);
      if (end < 0) {
        this.pos = this.text.length;
        this.eof = this.fail = true;
        return false;
      }
      this.pos = end + 1;
      return true;
    }
    // The integer prompt: retries, with its retry text, until an integer is read; -1, with the
    // stream failed, when input ends first.
    integer(notes) {
      let value = this.extract();
      while (this.fail) {
        if (!this.discardLine()) return -1;
        notes.push(TEXT.retry);
        value = this.extract();
      }
      return value;
    }
  }

  // where, when given, gets rootAt: where the root's reading starts in text, once the pairs
  // have ended.
  function readInput(text, where = {}) {
    const input = new Input(text);
    const notes = [];
    const pairs = [];
    const result = (n, root, stop) => ({ n, pairs, root, notes, stop });
    const stopWith = (n, reason, line) => {
      notes.push(line);
      return result(n, null, { reason, text: line });
    };

    const n = input.extract();
    if (input.fail && input.eof) return stopWith(null, "input", TEXT.inputEnded);
    if (input.fail || n < 0) return stopWith(null, "count", TEXT.badCount);
    const last = n - 1;
    const inRange = (v) => v >= 0 && v < n;

    const added = new Set();  // "a b" with a < b, for every pair the graph took
    for (;;) {
      const va = input.integer(notes);
      const vb = input.integer(notes);  // read even when va is negative
      if (input.fail) return stopWith(n, "input", TEXT.inputEnded);
      if (va < 0 || vb < 0) {
        where.rootAt = input.pos;
        break;
      }
      const key = va < vb ? `${va} ${vb}` : `${vb} ${va}`;
      if (!inRange(va) || !inRange(vb)) {
        notes.push(fill("edgeOutOfBounds", { va, vb, last }));
      } else if (va === vb) {
        notes.push(fill("selfLoop", { va, vb }));
      } else if (added.has(key)) {
        notes.push(fill("duplicate", { va, vb }), fill("duplicate", { va: vb, vb: va }));
      } else {
        added.add(key);
        pairs.push([va, vb]);
      }
    }

    for (;;) {
      let root = -1;  // what a failed read leaves
      const typed = input.extract();
      if (input.fail) input.discardLine();
      else root = typed;
      if (inRange(root)) return result(n, root, null);
      notes.push(fill("rootOutOfBounds", { vid: root, last }), TEXT.rootRefused);
      if (n === 0) return result(n, null, { reason: "root", text: TEXT.rootNoVertices });
      if (input.eof) return result(n, null, { reason: "root", text: TEXT.rootInputEnded });
    }
  }

  function search(n, pairs, root) {
    if (!(root >= 0 && root < n)) throw new RangeError(`root ${root} is not a vertex`);
    const lists = Array.from({ length: n }, () => []);
    const added = new Set();
    for (const [va, vb] of pairs) {
      const key = va < vb ? `${va} ${vb}` : `${vb} ${va}`;
      if (!(va >= 0 && va < n && vb >= 0 && vb < n) || va === vb || added.has(key)) continue;
      added.add(key);
      lists[va].push(vb);
      lists[vb].push(va);
    }
    const parent = new Array(n).fill(-1);
    const visited = new Uint8Array(n);
    const order = [root];  // the queue: every vertex queued, in order; order[head] is its front
    visited[root] = 1;
    for (let head = 0; head < order.length; head++) {
      const front = order[head];
      for (const w of lists[front]) {
        if (!visited[w]) {
          visited[w] = 1;
          parent[w] = front;
          order.push(w);
        }
      }
    }
    return { n, root, lists, order, parent };
  }

  // Whether two lists of pairs are the same pairs, each the same way round, in the same order.
  const samePairs = (a, b) =>
    a.length === b.length && a.every(([va, vb], i) => va === b[i][0] && vb === b[i][1]);

  // The input of the count, the pairs one a line, the pair -1 -1 and the root, unchecked.
  const inputText = (n, pairs, root) =>
    [`${n}\n`, ...pairs.map(([va, vb]) => `${va} ${vb}\n`), "-1 -1\n", `${root}\n`].join("");

  function reproduce(n, pairs, root) {
    const text = inputText(n, pairs, root);
    const read = readInput(text);
    if (read.notes.length > 0 || read.n !== n || read.root !== root ||
        !samePairs(read.pairs, pairs)) {
      throw new RangeError("the program would not take these pairs and this root as they are");
    }
    return text;
  }

  function withRoot(text, root) {
    const where = {};
    readInput(text, where);
    if (where.rootAt === undefined) return null;
    return `${text.slice(0, where.rootAt)}\n${root}\n`;
  }

  function encode(session, whatIf) {
    if (whatIf.n !== session.n) return null;  // the address carries the session's vertices only
    const fields = [];
    if (whatIf.root !== session.root) fields.push(`root=${whatIf.root}`);
    if (!samePairs(whatIf.pairs, session.pairs)) {
      const number = new Map(session.pairs.map(([va, vb], i) => [`${va} ${vb}`, i]));
      const items = [];
      let first = -1;
      let end = -1;  // the session's pairs first .. end, not yet written
      const flush = () => {
        if (first >= 0) items.push(first === end ? `${first}` : `${first}-${end}`);
        first = -1;
      };
      for (const [va, vb] of whatIf.pairs) {
        const i = number.get(`${va} ${vb}`);
        if (i !== undefined && first >= 0 && i === end + 1) {
          end = i;
        } else {
          flush();
          if (i === undefined) items.push(`${va}.${vb}`);
          else first = end = i;
        }
      }
      flush();
      fields.push(`pairs=${items.join(",")}`);
    }
    return fields.join("&");
  }

  function decode(address, session) {
    const fields = new URLSearchParams(address.replace(/^#/, ""));
    if (!fields.has("root") && !fields.has("pairs")) return null;
    const { n } = session;
    const last = n - 1;
    const refuse = (name, values) =>
      ({ ok: false, note: fill("addressRefused", { why: fill(name, values) }) });
    let root = session.root;
    if (fields.has("root")) {
      const typed = fields.get("root");
      root = /^\d+$/.test(typed) ? Number(typed) : NaN;
      if (!(root < n)) return refuse("addressRoot", { root: typed, last });
    }
    if (!fields.has("pairs")) return { ok: true, root, pairs: session.pairs.map((p) => [...p]) };
    const pairs = [];
    const seen = new Set();
    const value = fields.get("pairs");
    for (const item of value === "" ? [] : value.split(",")) {
      let taken;
      let match;
      if ((match = /^(\d+)(?:-(\d+))?$/.exec(item)) !== null) {
        const first = Number(match[1]);
        const end = match[2] === undefined ? first : Number(match[2]);
        if (end < first) return refuse("addressItem", { item });
        for (const index of [first, end]) {
          if (!(index < session.pairs.length)) {
            return refuse("addressIndex", { index, count: session.pairs.length });
          }
        }
        taken = session.pairs.slice(first, end + 1);
      } else if ((match = /^(\d+)\.(\d+)$/.exec(item)) !== null) {
        const pair = [Number(match[1]), Number(match[2])];
        for (const [vid, typed] of [[pair[0], match[1]], [pair[1], match[2]]]) {
          if (!(vid < n)) return refuse("addressVertex", { vid: typed, last });
        }
        if (pair[0] === pair[1]) return refuse("addressSelfLoop", { item });
        taken = [pair];
      } else {
        return refuse("addressItem", { item });
      }
      for (const [va, vb] of taken) {
        const key = va < vb ? `${va} ${vb}` : `${vb} ${va}`;
        if (seen.has(key)) return refuse("addressRepeat", { item, va, vb });
        seen.add(key);
        pairs.push([va, vb]);
      }
    }
    return { ok: true, root, pairs };
  }

  return { TEXT, fill, readInput, search, inputText, reproduce, withRoot, encode, decode };
})();
if (typeof module !== "undefined") module.exports = WhatIf;
