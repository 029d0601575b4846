// Tabs of the function reference: a link with data-toggle="tab" and href="#tabN" shows the pane
// of that id inside the same tab block and hides the others. Pane ids repeat from block to block,
// so panes are looked up inside the block, never in the whole document. The Print button prints.
(function () {
  'use strict';

  function show(link) {
    var block = link.closest('.tabs');
    if (!block) return;
    var id = link.getAttribute('href').slice(1);
    var items = block.querySelectorAll('.nav-tabs > li');
    for (var i = 0; i < items.length; i++) {
      items[i].classList.toggle('active', items[i].contains(link));
    }
    var panes = block.querySelectorAll('.tab-content > .tab-pane');
    for (var k = 0; k < panes.length; k++) {
      panes[k].classList.toggle('active', panes[k].id === id);
    }
  }

  document.addEventListener('click', function (event) {
    var target = event.target;
    var link = target && target.closest ? target.closest('a[data-toggle="tab"]') : null;
    if (link) {
      event.preventDefault();
      show(link);
      return;
    }
    if (target && target.closest && target.closest('[data-print]')) window.print();
  });
})();
