// A small selector helper of the local pages.
function $(selector) { return document.querySelectorAll(selector); }
function $id(id) { return document.getElementById(id); }
