// The local pages' menu: a title hands over to the application.
function OpenMenuTitle(title) { JSOCCall('TP_OpenMenu', 'void(%@);', [title]); }
