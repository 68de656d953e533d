// Wraps a SCORM 1.2 API object so that every call the course makes is recorded: the method, its
// arguments, its result and the run-time's last error code right after it.
const methods = ['LMSInitialize', 'LMSFinish', 'LMSGetValue', 'LMSSetValue', 'LMSCommit',
  'LMSGetLastError', 'LMSGetErrorString', 'LMSGetDiagnostic'];

export function spyOn(api, calls) {
  const spy = {};
  for (const name of methods) {
    spy[name] = (...args) => {
      const result = api[name](...args);
      calls.push({ name, args, result, error: api.LMSGetLastError() });
      return result;
    };
  }
  return spy;
}
