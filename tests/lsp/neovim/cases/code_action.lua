-- A code action that accepts the Critic change at the cursor: the buffer shows the accepted
-- text, and the server, told of the edit, no longer offers to accept it.
return {
  text = 'Keep {++this++} and {--that--}.\n',
  run = function(h)
    local at = { line = 0, character = 8 }
    local params = { range = { start = at, ['end'] = at }, context = { diagnostics = {} } }
    local actions = h.request('textDocument/codeAction', params)
    local accept
    for _, action in ipairs(actions) do
      if action.title == 'Accept this change (line 1)' then accept = action end
    end
    h.check(accept ~= nil, 'an action accepts the change: ' .. vim.inspect(actions))
    vim.lsp.util.apply_workspace_edit(accept.edit, 'utf-16')
    h.check(h.text() == 'Keep this and {--that--}.', 'the accepted text: ' .. h.text())
    -- The change reaches the server; at the same place there is no change left to accept.
    h.wait(function()
      local answers = vim.lsp.buf_request_sync(h.bufnr, 'textDocument/codeAction',
        { textDocument = { uri = h.uri }, range = params.range, context = params.context }, 1000)
      local answer = answers and answers[h.client.id]
      if not answer or answer.err then return false end
      for _, action in ipairs(answer.result or {}) do
        if action.title:find('^Accept this change') then return false end
      end
      return true
    end, 'the server to see the accepted text')
  end,
}
