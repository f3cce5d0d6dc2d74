-- Completion after "[": the document's labels, and the chosen item's edit made in the buffer.
return {
  text = '# Methods\n\n[site]: http://example.com\n\nSee [me\n',
  run = function(h)
    local result = h.request('textDocument/completion', { position = { line = 4, character = 7 } })
    local items = result.items or result
    local by_label = {}
    for _, item in ipairs(items) do by_label[item.label] = item end
    h.check(by_label['Methods'] ~= nil and by_label['site'] ~= nil,
            'the heading and the link definition offered: ' .. vim.inspect(items))
    vim.lsp.util.apply_text_edits({ by_label['Methods'].textEdit }, h.bufnr, 'utf-16')
    h.check(vim.api.nvim_buf_get_lines(h.bufnr, 4, 5, false)[1] == 'See [Methods]',
            'the partial label replaced: ' .. h.text())
  end,
}
