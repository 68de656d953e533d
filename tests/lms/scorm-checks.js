// Reading the spy's record of a course's SCORM 1.2 calls.
'use strict';
const assert = require('node:assert/strict');

const lessonStatuses = ['passed', 'completed', 'failed', 'incomplete', 'browsed', 'not attempted'];
// The elements the course reads, in this order.
const reads = ['cmi.core.lesson_status', 'cmi.core.score.raw'];

// The calls as a short trail: "init", "get <element>", a lesson status as itself,
// "score <raw>" for the three score elements, "commit", "finish".
function callTrail(calls) {
  const trail = [];
  for (let i = 0; i < calls.length; i++) {
    const { name, args } = calls[i];
    if (name === 'LMSInitialize') trail.push('init');
    else if (name === 'LMSFinish') trail.push('finish');
    else if (name === 'LMSCommit') trail.push('commit');
    else if (name === 'LMSGetValue') trail.push(`get ${args[0]}`);
    else if (name === 'LMSSetValue' && args[0] === 'cmi.core.lesson_status') trail.push(args[1]);
    else if (name === 'LMSSetValue' && args[0] === 'cmi.core.score.raw') {
      assert.deepEqual(calls.slice(i + 1, i + 3).map((c) => c.args),
        [['cmi.core.score.min', '0'], ['cmi.core.score.max', '100']], 'min and max follow the raw score');
      trail.push(`score ${args[1]}`);
      i += 2;
    } else trail.push(`${name} ${JSON.stringify(args)}`);
  }
  return trail;
}

// Every call is one the course may make, with values of the SCORM 1.2 vocabularies, accepted by
// the run-time, inside one session: LMSInitialize first and once, nothing after LMSFinish.
function assertScorm12(calls) {
  const allowed = {
    'cmi.core.lesson_status': (v) => ['incomplete', 'completed', 'passed', 'failed'].includes(v),
    'cmi.core.score.raw': (v) => /^(100|[1-9]?[0-9])$/.test(v),
    'cmi.core.score.min': (v) => v === '0',
    'cmi.core.score.max': (v) => v === '100',
  };
  calls.forEach(({ name, args, error }, i) => {
    const where = `call ${i} ${name}(${args.map((a) => JSON.stringify(a)).join(', ')})`;
    assert.equal(error, '0', `${where} left error ${error}`);
    if (name === 'LMSSetValue') {
      assert.equal(args.length, 2, where);
      assert.ok(allowed[args[0]] && allowed[args[0]](args[1]), `${where}: not a value the course writes`);
      assert.equal(typeof args[1], 'string', `${where}: values go as text`);
    } else if (name === 'LMSGetValue') {
      assert.ok(args.length === 1 && reads.includes(args[0]), where);
    } else {
      assert.ok(['LMSInitialize', 'LMSCommit', 'LMSFinish'].includes(name), where);
      assert.deepEqual(args, [''], where);
    }
  });
  const names = calls.map((c) => c.name);
  if (names.length) assert.equal(names[0], 'LMSInitialize', 'LMSInitialize comes first');
  assert.ok(names.filter((n) => n === 'LMSInitialize').length <= 1, 'one LMSInitialize');
  const finish = names.indexOf('LMSFinish');
  if (finish >= 0) assert.equal(finish, names.length - 1, 'nothing after LMSFinish');
  // What an earlier attempt left is read once, at launch, right after LMSInitialize.
  const gets = calls.filter((c) => c.name === 'LMSGetValue');
  if (gets.length) {
    assert.deepEqual(calls.slice(1, 1 + reads.length).map((c) => c.args), reads.map((element) => [element]), 'the reads at launch');
    assert.equal(gets.length, reads.length, 'each element is read once');
  }
  gets.forEach((c) => assert.ok(c.args[0] === 'cmi.core.score.raw'
    ? /^(\d+(\.\d+)?)?$/.test(c.result) : lessonStatuses.includes(c.result) || c.result === '', c.result));
}

module.exports = { callTrail, assertScorm12 };
