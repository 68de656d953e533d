// Compiles the application configuration and the capability file, resolved
// against the shell's permission catalogue, into C++ source.
// Usage: node compile-config.mjs <config dir> <output .cpp>
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [configDir, outFile] = process.argv.slice(2);
const readJson = (name) => JSON.parse(readFileSync(join(configDir, name), 'utf8'));
const conf = readJson('lessora.conf.json');
const capability = readJson('capabilities.json');
const catalogue = readJson('permission-catalogue.json');

function fail(message) {
  console.error(`compile-config: ${message}`);
  process.exit(1);
}

function str(text) {
  if (typeof text !== 'string' || !/^[\x20-\x7e]*$/.test(text)) fail(`not a printable ASCII text: ${JSON.stringify(text)}`);
  return JSON.stringify(text);
}
const strList = (list) => `{${list.map(str).join(', ')}}`;
const optional = (value, render) => (value === undefined || value === null ? 'std::nullopt' : render(value));

// ---- configuration ----------------------------------------------------------

const windowFields = {
  label: ['label', 'text'], url: ['url', 'text'], title: ['title', 'text'],
  width: ['width', 'number'], height: ['height', 'number'], center: ['center', 'bool'],
  dragDropEnabled: ['drag_drop_enabled', 'bool'], create: ['create', 'bool'],
  resizable: ['resizable', 'bool'], maximizable: ['maximizable', 'bool'], minimizable: ['minimizable', 'bool'],
  closable: ['closable', 'bool'], decorations: ['decorations', 'bool'], shadow: ['shadow', 'bool'],
  visible: ['visible', 'bool'], focus: ['focus', 'bool'], focusable: ['focusable', 'bool'],
  fullscreen: ['fullscreen', 'bool'], maximized: ['maximized', 'bool'], transparent: ['transparent', 'bool'],
  alwaysOnTop: ['always_on_top', 'bool'], alwaysOnBottom: ['always_on_bottom', 'bool'],
  skipTaskbar: ['skip_taskbar', 'bool'], contentProtected: ['content_protected', 'bool'],
  visibleOnAllWorkspaces: ['visible_on_all_workspaces', 'bool'], incognito: ['incognito', 'bool'],
  zoomHotkeysEnabled: ['zoom_hotkeys_enabled', 'bool'], useHttpsScheme: ['use_https_scheme', 'bool'],
  dataDirectory: ['data_directory', 'text'], x: ['x', 'number'], y: ['y', 'number'],
  minWidth: ['min_width', 'number'], minHeight: ['min_height', 'number'],
  maxWidth: ['max_width', 'number'], maxHeight: ['max_height', 'number'],
  userAgent: ['user_agent', 'text'], proxyUrl: ['proxy_url', 'text'],
  additionalBrowserArgs: ['additional_browser_args', 'text'], theme: ['theme', 'text'],
  backgroundColor: ['background_color', 'text'], devtools: ['devtools', 'bool'],
};

function cppValue(value, type, key) {
  if (type === 'text') return str(value);
  if (type === 'bool' && typeof value === 'boolean') return String(value);
  if (type === 'number' && Number.isFinite(value)) return Number.isInteger(value) ? `${value}.0` : String(value);
  return fail(`window setting ${key} must be a ${type}`);
}

function windowCode(window) {
  const lines = ['    WindowDefinition window;'];
  for (const [key, value] of Object.entries(window)) {
    if (!windowFields[key]) fail(`unknown window setting ${key}`);
    const [field, type] = windowFields[key];
    lines.push(`    window.${field} = ${cppValue(value, type, key)};`);
  }
  lines.push('    config.windows.push_back(std::move(window));');
  return lines.join('\n');
}

const security = conf.app.security;
if (security.capabilities.length) fail('capabilities belong in capabilities.json, not in the configuration');
if (conf.app.windows.length !== 1) fail('the application has exactly one window');
if (Object.keys(conf.plugins).length) fail('the host services take no configuration');

const configCode = `Config compiled_config() {
    Config config;
    config.identity = {${str(conf.productName)}, ${str(conf.version)}, ${str(conf.identifier)}};
${conf.app.windows.map(windowCode).join('\n')}
    config.security.csp = ${optional(security.csp, str)};
    config.security.dev_csp = ${optional(security.devCsp, str)};
    config.security.freeze_prototype = ${security.freezePrototype};
    config.security.global_host_interface = ${security.withGlobalHost};
    config.security.isolation = ${security.isolation !== null};
    config.build.frontend_dist = ${str(conf.build.frontendDist)};
    config.packaging.icons = ${strList(conf.bundle.icon)};
    return config;
}

PackageInfo compiled_package_info() {
    return {${str(conf.productName)}, SemanticVersion::parse(${str(conf.version)}), ${str(conf.package.authors)},
            ${str(conf.package.description)}, ${str(conf.package.name)}};
}`;

// ---- capability set -----------------------------------------------------------

const folderVariables = ['AUDIO', 'CACHE', 'CONFIG', 'DATA', 'LOCALDATA', 'DOCUMENT', 'DOWNLOAD', 'PICTURE',
  'PUBLIC', 'VIDEO', 'RESOURCE', 'TEMP', 'APPCONFIG', 'APPDATA', 'APPLOCALDATA', 'APPCACHE', 'APPLOG',
  'DESKTOP', 'EXE', 'FONT', 'HOME', 'RUNTIME', 'TEMPLATE'];

function scopeValue(value) {
  if (typeof value.path === 'string') {
    const match = /^\$([A-Z]+)\/\*\*$/.exec(value.path);
    if (!match || !folderVariables.includes(match[1])) fail(`path scope must be $FOLDER/**: ${value.path}`);
    return value.path;
  }
  if (typeof value.url === 'string') return value.url;
  return fail(`scope value without path or url: ${JSON.stringify(value)}`);
}

const splitIdentifier = (identifier) => {
  const at = identifier.lastIndexOf(':');
  if (at < 0) fail(`permission identifier without a manifest: ${identifier}`);
  return [identifier.slice(0, at), identifier.slice(at + 1)];
};
const serviceOf = (manifestName) => manifestName.replace(/^core:/, '');

// Expands a permission or permission set into its permissions: [{manifest, commands, scope}].
function expand(manifestName, name, seen = new Set()) {
  const manifest = catalogue[manifestName];
  if (!manifest) fail(`unknown manifest ${manifestName}`);
  const id = `${manifestName}:${name}`;
  if (seen.has(id)) fail(`permission set ${id} includes itself`);
  const set = manifest.sets?.[name];
  if (set) {
    return set.flatMap((member) => {
      const [m, n] = member.includes(':') ? splitIdentifier(member) : [manifestName, member];
      return expand(m, n, new Set([...seen, id]));
    });
  }
  const permission = manifest.permissions?.[name];
  if (permission) return [{ manifest: manifestName, commands: permission.commands ?? [], scope: permission.scope }];
  const command = manifest.commands.find((c) => `allow-${c.replaceAll('_', '-')}` === name);
  if (command) return [{ manifest: manifestName, commands: [command], scope: undefined }];
  return fail(`unknown permission ${id}`);
}

const allowed = new Map();
const commandScopes = [];
const globalScopes = new Map();
const local = capability.local === true;
if (!local) fail('the capability grants the local page only');

for (const reference of capability.permissions) {
  const identifier = typeof reference === 'string' ? reference : reference.identifier;
  const [manifestName, name] = splitIdentifier(identifier);
  const extra = typeof reference === 'string' ? null : reference;
  for (const permission of expand(manifestName, name)) {
    const service = serviceOf(permission.manifest);
    const allow = [...(permission.scope?.allow ?? []), ...(extra?.allow ?? [])].map(scopeValue);
    const deny = [...(permission.scope?.deny ?? []), ...(extra?.deny ?? [])].map(scopeValue);
    if (!permission.commands.length) {
      const global = globalScopes.get(service) ?? { allow: [], deny: [] };
      global.allow.push(...allow);
      global.deny.push(...deny);
      globalScopes.set(service, global);
      continue;
    }
    let scope = null;
    if (extra?.allow || extra?.deny || permission.scope) {
      commandScopes.push({ allow, deny });
      scope = commandScopes.length;
    }
    for (const command of permission.commands) {
      const key = `plugin:${service}|${command}`;
      const entries = allowed.get(key) ?? [];
      if (!entries.some((entry) => entry.scope === scope)) entries.push({ scope });
      allowed.set(key, entries);
    }
  }
}

const windowPatterns = strList(capability.windows);
const webviewPatterns = strList(capability.webviews ?? []);
const entryCode = ({ scope }) =>
  `CapabilityEntry{${scope === null ? 'std::nullopt' : scope}, ${windowPatterns}, ${webviewPatterns}, true, ""}`;
const scopeCode = ({ allow, deny }) => `Scope{${strList(allow)}, ${strList(deny)}}`;

const capabilityCode = `CapabilitySet compiled_capability_set() {
    CapabilitySet set;
    set.allowed = {
${[...allowed.keys()].sort().map((key) => `        {${str(key)}, {${allowed.get(key).map(entryCode).join(', ')}}},`).join('\n')}
    };
    set.command_scopes = {
${commandScopes.map((scope, i) => `        {${i + 1}, ${scopeCode(scope)}},`).join('\n')}
    };
    set.global_scopes = {
${[...globalScopes.keys()].sort().map((service) => `        {${str(service)}, ${scopeCode(globalScopes.get(service))}},`).join('\n')}
    };
    return set;
}`;

writeFileSync(outFile, `// Generated by config/compile-config.mjs from config/*.json. Do not edit.
#include "core/capability_set.hpp"
#include "core/config.hpp"

namespace lessora {

${configCode}

${capabilityCode}

}  // namespace lessora
`);
