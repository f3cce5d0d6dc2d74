-- Document symbols: the table of contents, nested, as the editor receives it.
return {
  text = '# Introduction\n\nText.\n\n## Details\n\nMore.\n\n# Summary\n',
  run = function(h)
    local symbols = h.request('textDocument/documentSymbol')
    h.check(#symbols == 2, 'two top-level sections: ' .. vim.inspect(symbols))
    h.check(symbols[1].name == 'Introduction' and symbols[2].name == 'Summary', vim.inspect(symbols))
    local children = symbols[1].children or {}
    h.check(#children == 1 and children[1].name == 'Details', 'Details under Introduction: ' .. vim.inspect(symbols[1]))
    h.check(symbols[1].range.start.line == 0 and symbols[1].range['end'].line == 8,
            'Introduction spans its sub-section: ' .. vim.inspect(symbols[1].range))
    h.check(children[1].selectionRange.start.line == 4, 'the heading line selected')
  end,
}
