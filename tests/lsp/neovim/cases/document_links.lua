-- Document links reach the editor with targets it opens: a relative path beside the document
-- (whose own name holds a blank, so that the server reads the client's URI as the client
-- writes it), and they follow an edit made in the buffer. Pulled diagnostics are the pushed ones.
return {
  name = 'my notes.md',
  text = 'See [the other](other%20file.md) and [the site][site].\n\n[site]: https://example.com/\n',
  run = function(h)
    local links = h.request('textDocument/documentLink')
    h.check(#links == 2, 'two links: ' .. vim.inspect(links))
    local folder = vim.fn.fnamemodify(h.path, ':h')
    h.check(links[1].target == vim.uri_from_fname(folder .. '/other file.md'),
            'the file beside the document: ' .. vim.inspect(links[1]))
    h.check(links[1].range.start.character == 4 and links[1].range['end'].character == 32,
            'the whole first link: ' .. vim.inspect(links[1].range))
    h.check(links[2].target == 'https://example.com/', 'the reference through its definition: ' .. vim.inspect(links[2]))

    -- An image paragraph put into the buffer (an incremental change) is found at its place.
    vim.api.nvim_buf_set_lines(h.bufnr, 1, 1, false, { '', '![up](../up.png)' })
    links = h.request('textDocument/documentLink')
    h.check(#links == 3 and links[3].range.start.line == 2 and
            links[3].target == vim.uri_from_fname(vim.fn.fnamemodify(folder, ':h') .. '/up.png'),
            'the new image, its path resolved: ' .. vim.inspect(links))

    -- An unclosed mark: the pulled report holds what was published.
    vim.api.nvim_buf_set_lines(h.bufnr, 0, 0, false, { 'A {++ never closed.' })
    -- (The links to files that do not exist are diagnostics of their own.)
    local pushed = h.diagnostics(function(found)
      for _, d in ipairs(found) do
        if d.code == 'unclosed-critic-mark' then return true end
      end
      return false
    end, 'the published diagnostic')
    local report = h.request('textDocument/diagnostic')
    h.check(report.kind == 'full' and #report.items == #pushed and report.items[1].range.start.character == 2,
            'the pulled report: ' .. vim.inspect(report) .. ' against ' .. vim.inspect(pushed))
  end,
}
