-- Find references and rename under Neovim's own client: the references of a heading in this
-- file and in another one (a link to the heading's id), a rename through vim.lsp.buf.rename
-- (prepareRename first) that changes both files, and a refusal the editor shows.
return {
  name = 'guide.md',
  files = { ['other.md'] = 'Back to [the start](guide.md#introduction).\n' },
  text = '# Introduction\n\nSee [Introduction] and[^n1].\n\n[^n1]: A note.\n',
  run = function(h)
    local other = vim.uri_from_fname(h.folder .. '/other.md')
    vim.api.nvim_win_set_cursor(0, { 1, 4 })
    local found
    h.wait(function()
      found = h.request('textDocument/references', {
        position = { line = 0, character = 4 }, context = { includeDeclaration = true } })
      return #found == 3 -- the other file once the index has read it
    end, 'the references in both files')
    h.check(found[1].uri == h.uri and found[1].range.start.character == 2, 'the heading first: ' .. vim.inspect(found))
    h.check(found[3].uri == other and found[3].range.start.character == 29, 'the other file\'s link: ' .. vim.inspect(found))

    -- A rename the editor makes: prepareRename, then the edits in both files.
    vim.lsp.buf.rename('Getting Started')
    h.wait(function() return h.text():find('# Getting Started', 1, true) ~= nil end, 'the renamed heading')
    h.check(h.text() == '# Getting Started\n\nSee [Getting Started] and[^n1].\n\n[^n1]: A note.',
            'this file: ' .. h.text())
    local otherBuffer = vim.fn.bufnr(h.folder .. '/other.md')
    h.check(otherBuffer ~= -1, 'the other file was loaded to be edited')
    local otherText = table.concat(vim.api.nvim_buf_get_lines(otherBuffer, 0, -1, false), '\n')
    h.check(otherText == 'Back to [the start](guide.md#gettingstarted).', 'the other file: ' .. otherText)

    -- A note renamed from a reference; plain text is refused with the server's reason.
    vim.api.nvim_win_set_cursor(0, { 3, 27 })
    vim.lsp.buf.rename('first')
    h.wait(function() return h.text():find('[^first]: A note.', 1, true) ~= nil end, 'the renamed note')
    local answers = vim.lsp.buf_request_sync(h.bufnr, 'textDocument/prepareRename',
      { textDocument = { uri = h.uri }, position = { line = 2, character = 1 } }, 10000)
    local answer = answers and answers[h.client.id]
    local refused = answer and (answer.err or answer.error) -- "error" before Neovim 0.8
    h.check(refused and refused.code == -32803 and
            refused.message:find('nothing here has a label', 1, true),
            'plain text is refused: ' .. vim.inspect(answer))
  end,
}
