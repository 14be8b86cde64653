// The page's entry module: each panel, in the order they build the page.
// The playground (editor, compiler choice, compile) comes first, as the
// others import it; each registers its own listeners when it loads.
import './playground.js';
import './source_links.js';
import './machine_panel.js';
import './compiler_view.js';
import './format_button.js';
