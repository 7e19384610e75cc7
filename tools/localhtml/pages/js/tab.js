// Tabs of the local pages: one panel shown at a time.
function ShowTab(group, index) {
  var panels = document.querySelectorAll('[data-tab-group="' + group + '"]');
  for (var i = 0; i < panels.length; ++i) panels[i].style.display = i === index ? '' : 'none';
}
