"use strict";
// The what-if's part of the page's state, without a DOM: update.js keeps it in state.whatIf
// and hands it here for the what-if's messages and the address; whatif-view.js paints it.
//
// state.whatIf:
//   session    the session's own search: { search (model.js's), n, pairs, root, text }, its
//              pairs as the listings show them added, text the input that makes the program
//              run it;
//   text       the input in #what-if-input, as the student leaves it;
//   root       the root chosen (#what-if-root);
//   notes      what the last Search (or address) was refused, the program's lines first;
//   reproduce  the input that makes the program run the last search read, refusing nothing:
//              the session's, the what-if's, or one of another vertex count, which the page
//              cannot show;
//   shown      null while the session's own search is shown, else the what-if shown:
//              { search, n, pairs, root, fields (its part of the address: WhatIf.encode's),
//              added, removed, moved }, added and removed the edges ("u-v", u < v) it has and the session
//              has not, and the other way round, moved whether the pairs common to both come
//              in another order.
const graphPathsWhatIf = ((model, WhatIf, Address) => {
  const key = ([a, b]) => (a < b ? `${a}-${b}` : `${b}-${a}`);

  function open(search, pairs) {
    const { n, root } = search;
    const text = WhatIf.inputText(n, pairs, root); // the drawer's pairs, which the program took
    return { session: { search, n, pairs, root, text }, text, root, notes: [], reproduce: text,
             shown: null };
  }

  function back(w) {
    const { session } = w;
    return { ...w, text: session.text, root: session.root, notes: [], reproduce: session.text,
             shown: null };
  }

  // The what-if of n vertices, these pairs and this root, shown, with the notes so far.
  function show(w, { n, pairs, root }, notes) {
    const { session } = w;
    const { words } = session.search;
    const fields = WhatIf.encode(session, { n, pairs, root });
    if (WhatIf.own(fields)) {
      return { ...back(w), text: w.text, notes: [...notes, WhatIf.say(words, "same_search")] };
    }
    const found = WhatIf.search(n, pairs, root);
    const search = model.makeSearch(found, session.search.words);
    const mine = new Set(pairs.map(key));
    const theirs = new Set(session.pairs.map(key));
    const added = [...mine].filter((e) => !theirs.has(e));
    const removed = [...theirs].filter((e) => !mine.has(e));
    const common = (list, other) => list.map(key).filter((e) => other.has(e)).join();
    const moved = common(pairs, theirs) !== common(session.pairs, mine);
    return { ...w, root, notes, reproduce: WhatIf.reproduce(n, pairs, root, words),
             shown: { search, n, pairs, root, fields, added, removed, moved } };
  }

  // Search: the text read as the program reads it. A text the program stops on leaves the
  // search shown as it is; another vertex count is refused, with its input ready.
  function run(w) {
    const { words } = w.session.search;
    const read = WhatIf.readInput(w.text, words);
    const notes = [...read.notes];
    if (read.stop !== null) {
      if (read.stop.reason === "root") notes.push(read.stop.text);
      return { ...w, notes };
    }
    if (read.n !== w.session.n) {
      notes.push(WhatIf.fill(words, "count_changed", { n: read.n, count: w.session.n }));
      return { ...w, root: read.root, notes,
               reproduce: WhatIf.reproduce(read.n, read.pairs, read.root, words) };
    }
    return show(w, read, notes);
  }

  const edit = (w, text) => ({ ...w, text });
  // Another root: the text takes it in place of what follows its pairs.
  function choose(w, root) {
    const text = WhatIf.withRoot(w.text, root, w.session.search.words);
    return { ...w, root, text: text ?? w.text };
  }

  // The address's what-if fields (address.js), none for the session's search.
  const fields = (w) => (w && w.shown ? w.shown.fields : {});
  // The what-if that the address's fields ask for: a refused one is the session's search with
  // the note why; an address without one is the session's search.
  function fromAddress(w, asking) {
    if (!w) return w;
    const asked = WhatIf.decode(asking, w.session, w.session.search.words);
    if (asked === null) return w.shown ? back(w) : w;
    if (!asked.ok) return { ...back(w), notes: [asked.note] };
    const { n } = w.session;
    const wanted = { n, pairs: asked.pairs, root: asked.root };
    const same = (a, b) => Address.print(a) === Address.print(b);
    if (w.shown && same(WhatIf.encode(w.session, wanted), w.shown.fields)) return w;
    const text = WhatIf.reproduce(n, asked.pairs, asked.root, w.session.search.words);
    return show({ ...w, text }, wanted, []);
  }

  // The search a what-if state shows.
  const searchOf = (w) => (w.shown ? w.shown.search : w.session.search);

  return { open, back, run, edit, choose, fields, fromAddress, searchOf };
})(...(typeof module === "object"
  ? [require("./model.js"), require("./whatif.js"), require("./address.js")]
  : [graphPathsModel, WhatIf, graphPathsAddress]));
if (typeof module === "object") module.exports = graphPathsWhatIf;
