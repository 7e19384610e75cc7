// Topic lists of the local pages: rows "id|title|count|date|flag|" joined by "<br>".
function TopicRows(text) {
  return text.split('<br>').filter(function (row) { return row.length; }).map(function (row) {
    var cells = row.split('|');
    return { id: cells[0], title: cells[1], count: cells[2] };
  });
}
