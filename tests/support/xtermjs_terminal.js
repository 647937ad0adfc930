// xterm.js, headless, as the terminal of a test (xtermjs_run.cpp), which
// speaks to it over this process's standard input and output.
//
// In, one message after another:
//   output N\n and N bytes   the program's output, for the terminal to render
//   resize COLUMNS ROWS\n    the window's new size
//   rows?\n                  the rows of the screen, asked for
//   history?\n               the rows scrolled off into the history, then the
//                            rows of the screen
// Out:
//   ready\n                  once, when the terminal takes output
//   answer N\n and N bytes   what the terminal says back to the program: its
//                            answers to reports, which go to the pty
//   rows COUNT\n and COUNT lines, each a row without its trailing blanks
//
// xterm.js parses what it is given a while later, in pieces, so each
// message waits for the output before it to be written into the terminal:
// a resize comes between the bytes it came between, and the rows asked for
// show everything sent before the question.
'use strict';

const [packagePath, columns, rows] = process.argv.slice(2);
const { Terminal } = require(packagePath);

const terminal = new Terminal({
  cols: Number(columns),
  rows: Number(rows),
  allowProposedApi: true,
});

function send(header, body) {
  process.stdout.write(header + '\n');
  if (body.length > 0) process.stdout.write(body);
}

terminal.onData((data) => {
  const bytes = Buffer.from(data, 'utf8');
  send('answer ' + bytes.length, bytes);
});

// The rows from `first` on, to the screen's last, each without its
// trailing blanks.
function rowsFrom(first) {
  const buffer = terminal.buffer.active;
  const shown = [];
  for (let row = first; row < buffer.viewportY + terminal.rows; ++row) {
    const line = buffer.getLine(row);
    shown.push((line ? line.translateToString(true) : '') + '\n');
  }
  return shown;
}

// Runs `then` once all the output given so far has been written into the
// terminal.
function afterOutput(then) {
  terminal.write('', then);
}

function obey(command) {
  const words = command.split(' ');
  if (words[0] === 'resize') {
    afterOutput(() => terminal.resize(Number(words[1]), Number(words[2])));
  } else if (command === 'rows?' || command === 'history?') {
    afterOutput(() => {
      const shown = rowsFrom(command === 'rows?' ? terminal.buffer.active.viewportY : 0);
      send('rows ' + shown.length, Buffer.from(shown.join(''), 'utf8'));
    });
  } else {
    process.stderr.write('xtermjs_terminal.js: unknown message: ' + command + '\n');
    process.exit(2);
  }
}

let pending = Buffer.alloc(0);
let outputLeft = 0;  // bytes of output still to come, of the message being read

function take(chunk) {
  pending = Buffer.concat([pending, chunk]);
  for (;;) {
    if (outputLeft > 0) {
      if (pending.length === 0) return;
      const piece = pending.subarray(0, outputLeft);
      pending = pending.subarray(piece.length);
      outputLeft -= piece.length;
      // A copy: xterm.js keeps the bytes until it gets to them.
      terminal.write(Uint8Array.from(piece));
      continue;
    }
    const end = pending.indexOf(0x0a);
    if (end < 0) return;
    const command = pending.subarray(0, end).toString('latin1');
    pending = pending.subarray(end + 1);
    if (command.startsWith('output ')) {
      outputLeft = Number(command.slice('output '.length));
    } else {
      obey(command);
    }
  }
}

process.stdin.on('data', take);
// The test has gone: so does its terminal.
process.stdin.on('end', () => process.exit(0));
send('ready', Buffer.alloc(0));
