-- Diagnostics reach the editor, and follow an edit made in the buffer (an incremental change).
return {
  text = 'A paragraph with {++ an addition that never closes.\n\nAnd a second one.\n',
  run = function(h)
    local found = h.diagnostics()
    h.check(#found == 1, 'one diagnostic, got ' .. vim.inspect(found))
    h.check(found[1].lnum == 0 and found[1].col == 17 and found[1].end_col == 20,
            'on the opener "{++": ' .. vim.inspect(found[1]))
    h.check(found[1].severity == vim.diagnostic.severity.ERROR, 'an error')

    -- Close the mark in the buffer: the diagnostic goes away.
    vim.api.nvim_buf_set_text(h.bufnr, 0, 51, 0, 51, { ' ++}' })
    h.diagnostics(function(now) return #now == 0 end, 'the diagnostic to go')

    -- Open another one on the third line, after an emoji (two UTF-16 units, four bytes).
    vim.api.nvim_buf_set_lines(h.bufnr, 2, 3, false, { '\240\159\152\128 {>> unclosed comment' })
    found = h.diagnostics(nil, 'the new diagnostic')
    h.check(#found == 1 and found[1].lnum == 2 and found[1].col == 5,
            'the comment opener at byte 5 of line 3: ' .. vim.inspect(found))
  end,
}
