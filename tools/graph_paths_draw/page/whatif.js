"use strict";
// What if: the page's own reading of an input, and its own search, done the way graph-paths
// does them, so that a student can change the root or the pairs of a session and see the
// search the program would run. Nothing here touches the page; the page hands it text and
// takes back plain data.
//
// readInput(text, words) reads a text as the program reads its standard input: the vertex count
//   by a plain extraction (a bad count or the end of input ends the program), the pairs through
//   the program's integer prompt, which retries after anything that is not an integer and throws
//   away the rest of that line, until a pair holds a negative value on either side; pairs out of
//   range, self-loops and repeated pairs are refused and change nothing; then the root by a
//   plain extraction, asked again after a refused one while input is left. It returns { n,
//   pairs, root, notes, stop }: the pairs the graph took, in order; the root searched from (null
//   when there is no search); notes, every line the program prints to refuse something, in its
//   own words and in order (the retry text as written, with the space that ends it: no line
//   break follows it); and stop, null when the program goes on to search, else { reason, text }:
//   "count" (a count that is not a count of vertices), "input" (input ended before the root's
//   prompt) or "root" (no root the program takes before input ends, or a graph without
//   vertices), with the program's own line for the first two, which is also the last note, and
//   the page's words for the third, since the program prints none of its own there. What it
//   cannot foresee is the program running out of memory for a huge count: it takes the count as
//   the program's reading does.
// search(n, pairs, root) builds the lists as the program's graph does (each pair adds one
//   entry to the tail of each of its two lists; a pair out of range, a self-loop or a repeat
//   adds nothing) and runs the program's breadth-first search: a vertex is marked when it is
//   queued, each dequeued vertex's list is walked in its order. It returns
//   { n, root, lists, order, parent }: every vertex's list, the dequeue order, and the dump
//   (the vertex each vertex was first reached from, -1 for the root and the unreached). It
//   makes arrays of n entries: the page calls it with its session's count.
// reproduce(n, pairs, root, words) is the input that makes the program read exactly these pairs and
//   this root, refusing nothing: the count, one pair a line, the pair -1 -1, the root. The
//   text ends there: at the first query's prompt the program meets the end of input, ends the
//   line and stops with status 0, as it does at the end of any file.
// inputText(n, pairs, root) is that text unchecked, for pairs known to be clean (the session's).
// withRoot(text, root, words) is text with root in place of what follows its pairs: the text up to
//   the value that ends the pairs, then a line with root; null when the program would stop
//   before its root's prompt on text.
// encode(session, whatIf) and decode(fields, session, words) carry a what-if in the page's
//   address (address.js writes and reads its text) as its root (when it is not the
//   session's) and its pairs (when they differ), as items in order: { first, end } for the
//   session's pairs number first to end, counted from 0, and { a, b } for a pair of its own.
//   encode gives { root, pairs }, each null where the what-if is the session's (own() says
//   whether both are), and null for a what-if with another vertex count, which the address
//   does not carry. decode takes the address's root and pairs as address.js reads them and
//   returns null when they hold no what-if, { ok: true, root, pairs } for one the session's
//   graph can have, and { ok: false, note } for one it cannot (an id out of its range, a pair
//   number it does not have, a self-loop or a repeat, which no address from encode holds).
// readInput, reproduce, withRoot and decode take words, the page's table of words
//   (drawings.WORDS), for the lines they give.
const WhatIf = (() => {
  // Its words are the page's (drawings.WORDS, whatif_*), handed in as words: the program's
  // lines, exactly as it prints them, and the page's own.
  const fill = (words, name, values) =>
    words[`whatif_${name}`].replace(/\{(\w+)\}/g, (whole, key) => String(values[key]));
  const say = (words, name) => words[`whatif_${name}`];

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
    integer(notes, retry) {
      let value = this.extract();
      while (this.fail) {
        if (!this.discardLine()) return -1;
        notes.push(retry);
        value = this.extract();
      }
      return value;
    }
  }

  // where, when given, gets rootAt: where the root's reading starts in text, once the pairs
  // have ended.
  function readInput(text, words, where = {}) {
    const input = new Input(text);
    const notes = [];
    const pairs = [];
    const result = (n, root, stop) => ({ n, pairs, root, notes, stop });
    const stopWith = (n, reason, line) => {
      notes.push(line);
      return result(n, null, { reason, text: line });
    };

    const n = input.extract();
    if (input.fail && input.eof) return stopWith(null, "input", say(words, "input_ended"));
    if (input.fail || n < 0) return stopWith(null, "count", say(words, "bad_count"));
    const last = n - 1;
    const inRange = (v) => v >= 0 && v < n;

    const added = new Set();  // "a b" with a < b, for every pair the graph took
    for (;;) {
      const va = input.integer(notes, say(words, "retry"));
      const vb = input.integer(notes, say(words, "retry"));  // read even when va is negative
      if (input.fail) return stopWith(n, "input", say(words, "input_ended"));
      if (va < 0 || vb < 0) {
        where.rootAt = input.pos;
        break;
      }
      const key = va < vb ? `${va} ${vb}` : `${vb} ${va}`;
      if (!inRange(va) || !inRange(vb)) {
        notes.push(fill(words, "edge_out_of_bounds", { va, vb, last }));
      } else if (va === vb) {
        notes.push(fill(words, "self_loop", { va, vb }));
      } else if (added.has(key)) {
        notes.push(fill(words, "duplicate", { va, vb }),
                   fill(words, "duplicate", { va: vb, vb: va }));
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
      notes.push(fill(words, "root_out_of_bounds", { vid: root, last }),
                 say(words, "root_refused"));
      const stop = (why) => result(n, null, { reason: "root", text: say(words, why) });
      if (n === 0) return stop("root_no_vertices");
      if (input.eof) return stop("root_input_ended");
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

  function reproduce(n, pairs, root, words) {
    const text = inputText(n, pairs, root);
    const read = readInput(text, words);
    if (read.notes.length > 0 || read.n !== n || read.root !== root ||
        !samePairs(read.pairs, pairs)) {
      throw new RangeError("the program would not take these pairs and this root as they are");
    }
    return text;
  }

  function withRoot(text, root, words) {
    const where = {};
    readInput(text, words, where);
    if (where.rootAt === undefined) return null;
    return `${text.slice(0, where.rootAt)}\n${root}\n`;
  }

  function encode(session, whatIf) {
    if (whatIf.n !== session.n) return null;  // the address carries the session's vertices only
    const fields = { root: whatIf.root !== session.root ? whatIf.root : null, pairs: null };
    if (!samePairs(whatIf.pairs, session.pairs)) {
      const number = new Map(session.pairs.map(([va, vb], i) => [`${va} ${vb}`, i]));
      const items = [];
      let first = -1;
      let end = -1;  // the session's pairs first .. end, not yet written
      const flush = () => {
        if (first >= 0) items.push({ first, end });
        first = -1;
      };
      for (const [va, vb] of whatIf.pairs) {
        const i = number.get(`${va} ${vb}`);
        if (i !== undefined && first >= 0 && i === end + 1) {
          end = i;
        } else {
          flush();
          if (i === undefined) items.push({ a: va, b: vb });
          else first = end = i;
        }
      }
      flush();
      fields.pairs = items;
    }
    return fields;
  }
  const own = (fields) => fields.root === null && fields.pairs === null;

  function decode(fields, session, words) {
    if (own(fields)) return null;
    const { n } = session;
    const last = n - 1;
    const refuse = (name, values) =>
      ({ ok: false, note: fill(words, "address_refused", { why: fill(words, name, values) }) });
    let root = session.root;
    if (fields.root !== null) {
      const typed = fields.root;
      root = /^\d+$/.test(typed) ? Number(typed) : NaN;
      if (!(root < n)) return refuse("address_root", { root: typed, last });
    }
    if (fields.pairs === null) return { ok: true, root, pairs: session.pairs.map((p) => [...p]) };
    const pairs = [];
    const seen = new Set();
    for (const { text: item, first, end, a, b, at, bt } of fields.pairs) {
      let taken;
      if (first !== undefined) {
        if (end < first) return refuse("address_item", { item });
        for (const index of [first, end]) {
          if (!(index < session.pairs.length)) {
            return refuse("address_index", { index, count: session.pairs.length });
          }
        }
        taken = session.pairs.slice(first, end + 1);
      } else if (a !== undefined) {
        for (const [vid, typed] of [[a, at], [b, bt]]) {
          if (!(vid < n)) return refuse("address_vertex", { vid: typed, last });
        }
        if (a === b) return refuse("address_self_loop", { item });
        taken = [[a, b]];
      } else {
        return refuse("address_item", { item });
      }
      for (const [va, vb] of taken) {
        const key = va < vb ? `${va} ${vb}` : `${vb} ${va}`;
        if (seen.has(key)) return refuse("address_repeat", { item, va, vb });
        seen.add(key);
        pairs.push([va, vb]);
      }
    }
    return { ok: true, root, pairs };
  }

  return { fill, say, readInput, search, inputText, reproduce, withRoot, encode, own, decode };
})();
if (typeof module !== "undefined") module.exports = WhatIf;
