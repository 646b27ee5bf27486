// The page's speed, measured in it with performance.now(): a typed
// character in the funds field to the fifty cells' texts set (the chart's
// paths recomputed with them), and to the grid and the chart painted and
// laid out, as bench/window_bench measures the desktop window. Like it,
// the keys alternately add a 1 after the funds 2000 and take it away, so
// each is one full recalculation. Results in #results and window.benchResults.
const ROUNDS = 1000;

// performance.now() counts in steps of 0.1 ms in a page that is not
// cross-origin isolated: the mean of many keys is finer than any one.
function mean(values) {
  return values.reduce((a, b) => a + b, 0) / values.length;
}

async function measure() {
  while (!window.kestrum) await new Promise((r) => setTimeout(r, 20));
  const { host } = window.kestrum;
  const funds = document.querySelector('section.dialog [data-control-id="1000"]');
  const lastCell = document.querySelector('section.dialog [data-control-id="1058"]');
  const type = (text) => {
    funds.value = text;
    funds.dispatchEvent(new InputEvent("input", { inputType: "insertText" }));
  };
  type("2000");
  host.paintInvalid();
  const gridTimes = [];
  const paintedTimes = [];
  for (let i = 0; i < 2 * ROUNDS; ++i) {
    const text = i % 2 === 0 ? "20001" : "2000";
    const start = performance.now();
    type(text);
    const gridSet = performance.now();
    host.paintInvalid();
    void lastCell.offsetHeight;  // style and layout of what changed
    const painted = performance.now();
    gridTimes.push(gridSet - start);
    paintedTimes.push(painted - start);
  }
  const results = {
    loadMilliseconds: Math.round(window.kestrum.readyAt),
    typedCharacterToGridMs: Number(mean(gridTimes).toFixed(3)),
    typedCharacterToGridAndChartMs: Number(mean(paintedTimes).toFixed(3)),
    rounds: gridTimes.length,
    lastCell: lastCell.textContent,
  };
  window.benchResults = results;
  document.getElementById("results").textContent = JSON.stringify(results, null, 2);
}

measure();
