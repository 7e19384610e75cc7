// The page side of the bridge and the menus of the local pages. The
// application runs this script in a page that lacks the bridge, then calls
// onPageLoad(); it sets the bridge up with SetJSOCCommProtocol and pushes
// its data through SetSYSUserInfo, SetSYSUserStock and SetIMMessageInfo,
// which hand it to the page's own handlers (onUserInfo, onUserStock,
// onIMCount) when it has them.
var JSOC = { ready: false, queue: [], m: null };
function GetJSOCInitFlag() { return JSOC.ready ? 'true' : 'false'; }
function SetJSOCCommProtocol(scheme, host, msgSep, msgPrefix, funcKey, arguKey, arguSep) {
  JSOC.m = { scheme: scheme, host: host, msgSep: msgSep, msgPrefix: msgPrefix, funcKey: funcKey,
             arguKey: arguKey, arguSep: arguSep };
  JSOC.ready = true;
  if (JSOC.queue.length) JSOCSignal();
  if (typeof onBridgeReady === 'function') onBridgeReady();
}
function JSOCFetchQueueMsg() {
  var text = JSOC.queue.join(JSOC.m ? JSOC.m.msgSep : '');
  JSOC.queue = [];
  return text;
}
function JSOCSignal() { window.location.href = JSOC.m.scheme + '://' + JSOC.m.host; }
// callback: a script whose "%@" becomes the quoted answer.
function JSOCCall(func, callback, args) {
  var msg = '[JSOCMsgPrefix][JSOCFuncKey]' + func + '|' + callback;
  for (var i = 0; i < args.length; ++i) msg += '[JSOCArguKey]' + args[i];
  JSOC.queue.push(msg);
  if (JSOC.ready) JSOCSignal();
}
function SetSYSUserInfo(tag, text) { if (typeof onUserInfo === 'function') onUserInfo(text); }
function SetSYSUserStock(tag, text) { if (typeof onUserStock === 'function') onUserStock(text); }
function SetIMMessageInfo(tag, count) { if (typeof onIMCount === 'function') onIMCount(count); }
// A menu site of the home menu table: title, kind, parent, child, rights id.
function OpenMenuSite(title, kind, parent, child, vqid) {
  JSOCCall('TP_FUNCMAINMENU', 'void(%@);', [title, kind, parent, child, vqid, '']);
}
function OpenMenuTitle(title) { JSOCCall('TP_FUNCMAINMENU', 'void(%@);', [title, '']); }
// type "file" (a page of this folder) or "URL".
function OpenPage(type, address) { JSOCCall('TP_FUNCOPENURL', 'void(%@);', [type, address, '']); }
function OpenInfoPage(menuId, title) { JSOCCall('TP_FUNCINFONAME', 'void(%@);', [menuId, title, '']); }
// An information list: request lines joined by "\r\n"; site: the rights
// site ('' for none); the answer goes to callback(tag, rows).
function AskInfoList(tag, site, lines, callback) {
  JSOCCall('TP_FUNCSHOWINFO', callback + '(%@);', [tag, site, lines.join('\r\n')]);
}
