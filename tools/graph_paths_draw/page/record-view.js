"use strict";
// The practice record's DOM: it paints state.record (record.js) into #record-part, its score
// so far, its text to copy and a data: link that saves it, as the what-if's input is saved;
// the kinds of question (#kinds) and the typed answers of the queue and the arrays; and it
// turns their events into messages. view.js makes it with its dispatch and calls
// render(state) from its own.
function graphPathsRecordView(dispatch, words) { // eslint-disable-line no-unused-vars
  const $ = (id) => document.getElementById(id);
  const record = graphPathsRecord;
  const practice = graphPathsPractice;
  const part = $("record-part");
  const name = $("record-name");
  const text = $("record-text");
  const save = $("record-save");
  const kinds = [...$("kinds").querySelectorAll("input[name=kind]")];
  const typed = { queue: $("queue-input"), d: $("d-input"), from: $("from-input") };
  let drawn = null; // the record painted last

  function render(state) {
    const { search } = state;
    const on = state.practice ? practice.controls(state.phase) : {};
    $("queue-answer").hidden = !on.queue;
    $("arrays-answer").hidden = !on.arrays;
    for (const [field, input] of Object.entries(typed)) {
      if (input.value !== state.typed[field]) input.value = state.typed[field];
    }
    for (const box of kinds) box.checked = state.kinds.includes(box.value);
    part.hidden = !state.practice && state.record.events.length === 0;
    if (drawn === state.record) return;
    drawn = state.record;
    const score = practice.recordScore(search, state);
    $("record-score").textContent = score === null ? words.record_nothing : score.text;
    if (name.value !== state.record.name && document.activeElement !== name) {
      name.value = state.record.name;
    }
    const saved = record.text(state.record);
    text.value = saved;
    save.href = `data:text/plain;charset=utf-8,${encodeURIComponent(saved)}`;
  }

  for (const [field, input] of Object.entries(typed)) {
    input.addEventListener("input", () => dispatch({ type: "typed", field, text: input.value }));
  }
  for (const box of kinds) {
    box.addEventListener("change", () => dispatch({
      type: "kinds", kinds: kinds.filter((b) => b.checked).map((b) => b.value) }));
  }
  name.addEventListener("input", () => dispatch({ type: "name", text: name.value }));
  $("record-copy").addEventListener("click", () => {
    text.select();
    if (navigator.clipboard) navigator.clipboard.writeText(text.value).catch(() => {});
  });
  return { render, typed: Object.values(typed), name };
}
