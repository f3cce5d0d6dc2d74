-- The preview request from the editor: the page of the buffer's text, unsaved edits included,
-- with a base element for the buffer's file.
return {
  name = 'preview notes.md',
  text = '# Saved heading\n\nSome *text* and a {++change++}.\n',
  run = function(h)
    local page = h.request('tolv/preview').html
    h.check(type(page) == 'string' and page:find('>Saved heading</h1>', 1, true), 'the heading: ' .. tostring(page))
    h.check(page:find('<ins', 1, true), 'the change highlighted')
    h.check(page:find('<base href="file://' .. h.path:gsub(' ', '%%20'), 1, true), 'the base of the file')

    -- The client sends the pending change before the request.
    vim.api.nvim_buf_set_lines(h.bufnr, 0, 1, false, { '# Unsaved heading' })
    page = h.request('tolv/preview').html
    h.check(page:find('>Unsaved heading</h1>', 1, true), 'the unsaved heading: ' .. page)
  end,
}
